/*
 * Holds one sink for the whole program in a function-local static, so it exists before its first
 * use, even during start-up.
 */
#include "remote/remote_status.h"

#include <utility>

namespace calvian::remote {

namespace {

RemoteStatusSink& installedSink() {
  static RemoteStatusSink sink;
  return sink;
}

}  // namespace

RemoteStatusSink setRemoteStatusSink(RemoteStatusSink sink) {
  return std::exchange(installedSink(), std::move(sink));
}

void showRemoteStatus(const std::string& text) {
  if (const RemoteStatusSink& sink = installedSink()) sink(text);
}

}  // namespace calvian::remote
