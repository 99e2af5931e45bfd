#pragma once
// A designer folder's engine/ made of the sandbox engine's own files.
//
// The engine writes its pictures relative to its own program file, and a program started through
// a link to its folder finds itself in the folder the link points to; so the designer's engine
// folder holds the files themselves (hard links, or copies across file systems).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

#include "tests/support/engine_sandbox.h"

namespace kestrine::testing {

inline void GiveEngineFiles(const QString& designerFolder, const bf::testing::EngineSandbox& sandbox) {
  const QString engine = designerFolder + "/engine/";
  ASSERT_TRUE(QDir().mkpath(engine));
  const QDir built(QString::fromStdString(sandbox.EngineDir()));
  for (const QString& name : built.entryList(QDir::Files)) {
    const QByteArray from = built.filePath(name).toLocal8Bit(), to = (engine + name).toLocal8Bit();
    ASSERT_TRUE(::link(from.constData(), to.constData()) == 0 || QFile::copy(built.filePath(name), engine + name));
  }
}

}  // namespace kestrine::testing
