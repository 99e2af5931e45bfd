// ostrel-dialogs: shows one dialog for the engine and prints the answer.
//
//   ostrel-dialogs message TEXT                      exit 0 when closed
//   ostrel-dialogs save TITLE FOLDER SUGGESTED-NAME [EXTENSION]
//                                                    prints the chosen path; exit 1 when cancelled
//   ostrel-dialogs folder CAPTION FOLDER             prints the chosen folder; exit 1 when cancelled
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include <cstdio>
#include <cstring>

namespace {

int Answer(const QString& chosen) {
  if (chosen.isEmpty()) return 1;
  const QByteArray bytes = chosen.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  QApplication application(argc, argv);
  application.setApplicationName("Ostrel");
  const QString kind = QString::fromUtf8(argv[1]);
  const QString text = QString::fromUtf8(argv[2]);
  if (kind == "message") {
    QMessageBox::information(nullptr, "Ostrel", text);
    return 0;
  }
  if (kind == "save" && argc >= 5) {
    QFileDialog dialog(nullptr, text, QString::fromUtf8(argv[3]));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(QString::fromUtf8(argv[4]));
    // The one file type is named by the extension (with its dot), which is also the default.
    const QString extension = argc >= 6 ? QString::fromUtf8(argv[5]) : QString();
    if (extension.startsWith('.') && extension.size() > 1) {
      dialog.setNameFilter(extension + " (*" + extension + ")");
      dialog.setDefaultSuffix(extension.mid(1));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 1;
    return Answer(dialog.selectedFiles().first());
  }
  if (kind == "folder" && argc >= 4)
    return Answer(QFileDialog::getExistingDirectory(nullptr, text, QString::fromUtf8(argv[3])));
  return 2;
}
