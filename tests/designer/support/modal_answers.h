#pragma once
// Answers the modal dialogs a command opens, in order, as a person would: each answer waits for
// a modal window of its type to come up and then acts on that window with real events.
//
//   ModalAnswers answers;
//   answers.On<QMessageBox>([](QMessageBox* box) { ClickButton(box, QMessageBox::Yes); });
//   QTest::mouseClick(label, Qt::LeftButton);   // the command runs its dialogs
//   EXPECT_TRUE(answers.AllGiven());
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace kestrine::testing {

class ModalAnswers {
 public:
  ModalAnswers() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start();
  }

  template <class Dialog>
  void On(std::function<void(Dialog*)> answer) {
    m_answers.push_back({[](QWidget* modal) { return qobject_cast<Dialog*>(modal) != nullptr; },
                         [answer](QWidget* modal) { answer(qobject_cast<Dialog*>(modal)); }});
  }
  // An answer for the next dialog, ahead of those already waiting (a dialog an answer opens).
  template <class Dialog>
  void OnNext(std::function<void(Dialog*)> answer) {
    On<Dialog>(std::move(answer));
    m_answers.push_front(m_answers.back());
    m_answers.pop_back();
  }
  bool AllGiven() const { return m_answers.empty(); }
  // The texts of the message boxes answered, in order.
  const QStringList& Texts() const { return m_texts; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) m_lastAnswered = nullptr;
    if (m_answers.empty() || !modal || !modal->isVisible() || modal == m_lastAnswered) return;
    if (!m_answers.front().matches(modal)) return;
    // Taken off before it runs: an answer that opens the next dialog waits for it inside.
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    m_lastAnswered = modal;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) m_texts << box->text();
    // Run from a timer of its own: Qt does not fire the polling timer again while its handler
    // runs, and an answer that opens a dialog needs the polling inside that dialog's loop.
    QPointer<QWidget> target(modal);
    QTimer::singleShot(0, [answer, target] {
      if (target) answer.act(target);
    });
  }

  struct Answer {
    std::function<bool(QWidget*)> matches;
    std::function<void(QWidget*)> act;
  };

  QTimer m_timer;
  std::deque<Answer> m_answers;
  QStringList m_texts;
  QPointer<QWidget> m_lastAnswered;  // cleared when that window goes, so a new one at its address counts
};

// Clicks the box's button of that role with the mouse.
inline void ClickButton(QMessageBox* box, QMessageBox::StandardButton which) {
  QTest::mouseClick(box->button(which), Qt::LeftButton);
}
// Closes an information box with its only button.
inline void Acknowledge(QMessageBox* box) { QTest::mouseClick(box->buttons().first(), Qt::LeftButton); }

}  // namespace kestrine::testing
