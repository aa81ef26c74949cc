/*
 * Opens the error dialog unless the text equals, prefix included, the error line of the last
 * cancelled exchange.
 */
#include "remote/calculation_failure.h"

#include "dialogs/message_dialogs.h"
#include "remote/exchange.h"

namespace calvian::remote {

bool showCalculationFailure(const std::string& text) {
  if (isCancelLine(text)) return false;
  dialogs::errorAndWait("CalculationFailure"_msg, text);
  return true;
}

}  // namespace calvian::remote
