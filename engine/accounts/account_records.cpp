#include "engine/accounts/account_records.h"

#include <algorithm>

#include "engine/accounts/number_text.h"
#include "engine/store/engine_store.h"

namespace ostrel::accounts {

using namespace ostrel::store;

namespace {

// Default parameters when the account does not exist.
TServerParams ReadExistingAccount(std::u16string_view name) {
  TServerParams params;
  if (!AccountExists(name)) return params;
  auto text = [&](std::u16string_view value) { return ReadString(value, kServerList, name); };
  auto number = [&](std::u16string_view value) { return ReadInteger(value, kServerList, name); };
  params.Address = text(u"Address");
  params.Protocol = text(u"Protocol");
  params.UserId = text(u"UserId");
  params.Password = text(u"Password");
  params.OutputPath = text(u"OutputPath");
  params.OutputPrefix = text(u"OutputPrefix");
  params.MailboxName = text(u"MailboxName");
  params.DeletePermanently = text(u"DeletePermanently");
  params.ShowTotalCount = u"true";
  params.ShowUnreadCount = u"true";
  params.Port = number(u"Port");
  params.RetrieveCount = number(u"RetrieveCount");
  params.UseSSL = number(u"UseSSL");
  params.PlaySound = text(u"PlaySound");
  params.MailClient = text(u"MailClient");
  params.AutomaticRead = text(u"AutomaticRead");
  return params;
}

}  // namespace

TServerParams ReadAccount(std::u16string_view name) {
  TServerParams params;
  // Sixteen reads of one key cost one read transaction instead of one each.
  Reading([&] { params = ReadExistingAccount(name); });
  return params;
}

bool AccountExists(std::u16string_view name) {
  // An empty name would address ServerList itself.
  return !name.empty() && ValueExists(u"Address", kServerList, name);
}

bool AccountListed(std::u16string_view name) {
  const auto names = ListSubKeys(kServerList);
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::u16string AccountByIdentifier(std::u16string_view text) {
  const std::int32_t wanted = ReadLenientInteger(text);
  std::u16string found;
  // Only accounts count: an empty key left behind by a read has no Identifier, reads as 0 and
  // would otherwise take the place of the real account 0.
  Reading([&] {
    found.clear();  // the store may run this again on newer data
    for (const auto& name : ListSubKeys(kServerList)) {
      if (AccountExists(name) && ReadInteger(u"Identifier", kServerList, name) == wanted) found = name;
    }
  });
  return found;
}

std::int32_t NextIdentifier() {
  bool anyAccount = false;
  std::int32_t highest = 0;
  Reading([&] {
    anyAccount = false;  // the store may run this again on newer data
    for (const auto& name : ListSubKeys(kServerList)) {
      if (!AccountExists(name)) continue;
      const std::int32_t identifier = ReadInteger(u"Identifier", kServerList, name);
      highest = anyAccount ? std::max(highest, identifier) : identifier;
      anyAccount = true;
    }
  });
  if (!anyAccount) return 0;
  // A hand-edited maximum wraps instead of overflowing.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(highest) + 1u);
}

}  // namespace ostrel::accounts
