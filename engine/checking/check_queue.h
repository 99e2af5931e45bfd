#pragma once
// The check queue and the busy marks that keep engine processes apart.
//
// Queue\<12-digit number> entries hold Service (the account name), Id (the key's own name),
// QueuePosition (its number) and TimeStamp (for display). Key order is numeric order; the first
// listed entry is the head, and each account has at most one entry.
//
// Account Status: 0 idle (last check good, or never checked) --ADDQUEUE--> 1 queued --QUEUE-->
// 2 being checked --check--> 0 or 3 failed; a failed account goes back to the end of the queue
// keeping its 3 and its error text. INSTANTCHECK goes from 0, 1 or 3 straight to 2.
//
// Settings\BuildingQueue is 1 while ADDQUEUE works and Settings\CurrentlyRetrieving is 1 while
// a QUEUE run checks; LastRun says when that check began. A busy mark older than Timeout
// minutes is taken as left behind by a process that died. Every test of a busy mark and the
// write that follows it are one store transaction, so two processes starting in the same
// instant cannot both pass.
#include <string>
#include <string_view>
#include <vector>

#include "engine/run/run.h"

namespace ostrel::checking {

// The command form: each identifier mapped with AccountByIdentifier (unknown ones skipped), and
// the account marked queued.
void AddToQueue(const std::vector<std::u16string>& identifiers);
// The internal form: an account name, its status kept (the re-queueing of a failed account).
void AddToQueue(std::u16string_view account);

// RunQueue, the QUEUE command that checks the head entry's account when the busy marks allow,
// is declared with the other commands in checking_commands.h.

// Checks one account at once, beside any queue run.
void InstantCheck(run::Run& run, std::u16string_view identifier);

// Deletes the account's entries and closes the gaps.
void RemoveFromQueue(std::u16string_view account);

// "000000000007" for 7.
std::u16string QueueEntryName(std::int32_t number);

}  // namespace ostrel::checking
