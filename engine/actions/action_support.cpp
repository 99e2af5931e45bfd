#include "engine/actions/action_support.h"

#include <charconv>

#include "engine/checking/mail_clients.h"
#include "engine/store/engine_store.h"
#include "engine/store/installation.h"
#include "platform/os/paths.h"

namespace ostrel::actions {

void WriteTransfer(std::u16string_view name, std::u16string_view text) { store::WriteString(name, text, kTransfer); }

void WriteDownloadStage(std::u16string_view stage) { WriteTransfer(u"MessageDownload", stage); }

std::string TempFolder() {
  std::string folder = store::EngineFolder() + "temp/";
  // Previews and opened attachments name senders and subjects: for the user's eyes only.
  (void)bf::os::MakePrivateFolder(folder);
  return folder;
}

std::optional<std::uint32_t> ImapUidNumber(std::u16string_view uid) {
  std::string digits;
  for (const char16_t unit : uid) {
    if (unit < u'0' || unit > u'9') return std::nullopt;
    digits += static_cast<char>(unit);
  }
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || number == 0) return std::nullopt;
  return number;
}

bool EndSession(frame::Run& run, const accounts::TServerParams& params) {
  if (params.Protocol == accounts::kProtocolImap) {
    if (auto* imap = checking::ImapClientOf(run); imap && imap->IsConnected()) return imap->Logout().ok();
  } else if (params.Protocol == accounts::kProtocolPop3) {
    if (auto* pop3 = checking::Pop3ClientOf(run); pop3 && pop3->IsConnected()) return pop3->Quit().ok();
  }
  return true;
}

}  // namespace ostrel::actions
