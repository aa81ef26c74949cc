#pragma once

#include <functional>
#include <string>

// The status line as the calculation client sees it. The client does not know the main window:
// the application routes these texts to the status line (`informacion`); tests capture them.
namespace calvian::remote {

using RemoteStatusSink = std::function<void(const std::string&)>;

// Installs the sink and returns the previous one; an empty sink drops the texts.
RemoteStatusSink setRemoteStatusSink(RemoteStatusSink sink);

// Shows a text in the status line through the sink.
void showRemoteStatus(const std::string& text);

}  // namespace calvian::remote
