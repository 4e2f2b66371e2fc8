#pragma once
// Runs the ledora-issued tool as a process of its own and keeps what it said.
#include "tools/RenderTool.h"

struct IssuedRun : ToolRun {
    QByteArray outBytes; // standard output as written, byte order mark and all
};

inline IssuedRun issuedTool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(LEDORA_ISSUED), args);
    IssuedRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.outBytes = p.readAllStandardOutput();
    r.out = QString::fromUtf8(r.outBytes);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
