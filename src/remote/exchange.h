#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "remote/request_text.h"

// The one exchange every calculation client runs with its helper program: the request is
// written to TEMPORAL in the exchange folder, the helper is started there (no shell), the client
// polls for the marker END.txt every half second while the windows keep running and the status
// line shows the elapsed time, then reads the first answer line and the answer numbers.
namespace calvian::remote {

inline constexpr const char* kRequestFile = "TEMPORAL";
inline constexpr const char* kRequestCopyFile = "temporal.txt";
inline constexpr const char* kMarkerFile = "END.txt";

// Where a client departs from the common order of the exchange.
struct ExchangePlan {
  // The helper program, a file name in the helper folder ("tavrop").
  std::string helper;
  // Whether the request is copied to temporal.txt, before or after a stale marker is removed.
  enum class RequestCopy { None, BeforeMarkerRemoval, AfterMarkerRemoval };
  RequestCopy copy = RequestCopy::None;
  // Whether the marker is deleted as soon as the wait is over.
  bool deleteMarkerAfterWait = true;
  // Whether temporal.txt goes before the answer numbers are read (else after).
  bool removeCopyBeforeLoad = true;
  // Whether TEMPORAL is removed once the answer numbers are read.
  bool removeRequest = true;
};

// What came back. A failed exchange has an error line: the helper's own (its first answer line
// began with "error"), or the client's when the exchange was refused, the helper could not be
// started or it ended without its marker; the request and answer files then stay as they are.
struct ExchangeOutcome {
  std::string errorLine;
  // The answer numbers, the missing-value number already turned into NaN.
  std::vector<double> answer;

  bool failed() const { return !errorLine.empty(); }
};

// What a helper finds in its environment besides the program's own: the C library's allocator
// asked for large pages and, as a helper makes one calculation and ends, for growing its heap in
// large steps and keeping what it frees. On a million points that makes the helper several times
// faster. A GLIBC_TUNABLES of the user's own is merged in, setting by setting: what the user
// sets is kept as the user wrote it, and only the helpers' settings of other names are added.
// Only the helpers get it: the program itself and the other programs it starts run with the
// user's environment.
std::vector<std::string> helperEnvironment();
// The helpers' GLIBC_TUNABLES, given the user's own (empty when none).
std::string helperTunables(std::string_view own);

// Runs one exchange. Only one can be under way: a second one started meanwhile (from a callback
// that runs during the wait) is refused with a message in the status line and touches no file.
// Throws calvian::Error when the request cannot be written or the answer numbers cannot be read.
ExchangeOutcome runExchange(const ExchangePlan& plan, const RequestText& request);

// The error line of an answer that cannot be read or decoded (it ends early or holds something
// that is no number), naming the helper; shown in the status line as any failed exchange is.
std::string unreadableAnswerLine(const std::string& helper, const std::string& why);

// Whether an exchange is waiting for its helper.
bool exchangeUnderWay();

// Asks the waiting exchange to give up: at its next turn the helper is ended, the status line
// says so and the exchange fails with that text, leaving its files as they are. False when no
// exchange is waiting.
bool cancelExchange();
// Whether an error line is the one a cancelled exchange gives. A cancel by the user is no
// failure: the status line has said the calculation was cancelled, and no route shows the line
// as an error (showCalculationFailure).
bool isCancelLine(const std::string& line);

// Deletes the marker when it exists; a failure is ignored.
void removeMarkerQuietly();

}  // namespace calvian::remote
