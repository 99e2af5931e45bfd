#pragma once
// Gadget and flyout text patterns expanded with invented sample values, so the author sees what a
// pattern will roughly look like on the gadget.
#include <QDateTime>
#include <QString>

#include <functional>
#include <random>
#include <vector>

#include "designer/model/my_mail.h"

namespace kestrine::canvas {

// Sample addresses live in domains reserved for documentation, so they never reach anybody.
inline constexpr char16_t kSampleSenderAddress[] = u"ann.sample@example.com";
inline constexpr char16_t kSampleRecipientAddresses[] = u"ben.sample@example.org, cleo.sample@example.com";
inline constexpr char16_t kSampleCopyAddress[] = u"dana.sample@example.org";
inline constexpr char16_t kSampleSubject[] = u"Re: New version of Tarnwick now available!";

// The highest random sample count; counts run 0..kMaxSampleCount.
inline constexpr int kMaxSampleCount = 998;

// The sample counts shown for "%u%" and "%t%", one entry per sample mailbox. They live only while
// the designer runs.
struct SampleCounts {
  std::vector<int> SampleUnread;
  std::vector<int> SampleTotal;

  // Brings both arrays to length count: existing entries keep their values, new ones get fresh
  // random counts, entries beyond count are dropped.
  void Resize(int count, std::mt19937& random);
  // Fixed counts (mailbox k: unread 3 + 7k, total 120 + 11k) for repeatable renders.
  static SampleCounts Fixed(int count);

  int UnreadOf(int mailbox) const;  // 0 for a mailbox without an entry
  int TotalOf(int mailbox) const;
};

// Width of a text in the font of the drawing surface that measures it.
using TextWidthMeasure = std::function<int(const QString&)>;

struct SampleContext {
  const SampleCounts* counts = nullptr;  // absent: every count reads 0
  QDateTime now;                         // invalid: the current local time
  // "My mail": mailbox k shows the author's stored account k wherever a placeholder has a real
  // counterpart (name, counts, sizes, last check, status, the newest subjects and senders); a
  // mailbox beyond them, and every placeholder without one, keeps its sample value.
  const std::vector<document::RealMailbox>* mail = nullptr;
  int message = 0;  // the recorded message a flyout mail table shows (0 the newest)
};

// Expands a gadget text pattern for sample mailbox `mailbox`. maxLength and maxWidth are the
// limit texts as stored in the theme (read leniently); an empty limit is no limit. The width
// limit applies only when measure is given.
QString SampleText(const QString& pattern, int mailbox, const SampleContext& context,
                   const TextWidthMeasure& measure = {}, const QString& maxWidth = {},
                   const QString& maxLength = {});

// Expands a flyout cell pattern for sample mailbox `mailbox`: the gadget placeholders with a
// different mailbox name, plus icon and message-field samples; no limits.
QString FlyoutSampleText(const QString& pattern, int mailbox, const SampleContext& context);

}  // namespace kestrine::canvas
