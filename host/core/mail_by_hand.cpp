#include "mail_by_hand.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

namespace vendrilo {

namespace {

constexpr std::string_view kScheme = "mailto:";

constexpr std::string_view kMessage =
    "Nie udało się otworzyć programu pocztowego.\n\n"
    "Treść przypomnienia (adresat, temat i wiadomość) skopiowano do schowka: "
    "można ją wkleić w poczcie w przeglądarce.";

std::optional<int> hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::string percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = hexValue(text[i + 1]);
      const auto low = hexValue(text[i + 2]);
      if (high && low) {
        out.push_back(static_cast<char>(*high * 16 + *low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

MailByHand mailByHand(std::string_view mailtoUri) {
  std::string_view rest = mailtoUri;
  if (rest.size() >= kScheme.size() && equalsIgnoringCase(rest.substr(0, kScheme.size()), kScheme))
    rest.remove_prefix(kScheme.size());
  const auto question = rest.find('?');
  const std::string_view recipient = rest.substr(0, question);
  std::string_view query =
      question == std::string_view::npos ? std::string_view{} : rest.substr(question + 1);

  std::string subject;
  std::string body;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view field = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    const auto equals = field.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = field.substr(0, equals);
    if (equalsIgnoringCase(name, "subject")) subject = percentDecoded(field.substr(equals + 1));
    if (equalsIgnoringCase(name, "body")) body = percentDecoded(field.substr(equals + 1));
  }
  return {"Do: " + percentDecoded(recipient) + "\nTemat: " + subject + "\n\n" + body,
          std::string(kMessage)};
}

}  // namespace vendrilo
