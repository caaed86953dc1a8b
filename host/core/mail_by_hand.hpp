#pragma once

#include <string>
#include <string_view>

namespace vendrilo {

// What the technician gets when no mail program took a reminder: the reminder as plain
// text to paste into webmail, and the message that says where it went.
struct MailByHand {
  std::string clipboardText;  // "Do: ...", "Temat: ...", an empty line, then the body
  std::string message;
};

// Decodes a mailto: address (recipient, subject and body, percent-encoded as UTF-8).
// Escapes that are not two hexadecimal digits stay as written.
MailByHand mailByHand(std::string_view mailtoUri);

}  // namespace vendrilo
