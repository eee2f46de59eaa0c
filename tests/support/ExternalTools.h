#pragma once
// The external tools that tests read their output back with: zip and unzip, python3 with
// openpyxl, poppler's pdftotext and pdfinfo.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace tv::test {

struct ToolRun {
    bool finished = false;  // ended by itself (no crash) within the time allowed
    int exitCode = -1;
    QByteArray out, err;
    bool Ok() const { return finished && exitCode == 0; }
};

// Runs `program` in `workDir` (the current folder when empty) with a UTF-8 locale and waits up
// to a minute for it.
inline ToolRun RunTool(const QString& program, const QStringList& args, const QString& workDir = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    p.start(program, args);
    ToolRun run;
    run.finished = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
    if (run.finished) run.exitCode = p.exitCode();
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

// The standard output (UTF-8) of a run that succeeded; empty otherwise.
inline QString ToolOutput(const QString& program, const QStringList& args) {
    const ToolRun run = RunTool(program, args);
    return run.Ok() ? QString::fromUtf8(run.out) : QString();
}

// The text of a PDF file as pdftotext reads it in the order it was drawn (a widely spaced heading
// is not taken for columns), pages ended by '\f'; empty when unreadable.
inline QString PdfText(const QString& path) {
    return ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                                    QStringLiteral("UTF-8"), path, QStringLiteral("-")});
}

// pdftotext finds blanks from the gaps between words: it may drop one or merge several. Texts are
// compared without any.
inline QString Squeeze(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }

// The page count pdfinfo reads from a PDF file; -1 when it reads none.
inline int PdfPageCount(const QString& path) {
    for (const QString& line : ToolOutput(QStringLiteral("pdfinfo"), {path}).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

// Runs a Python script with /usr/bin/python3 (openpyxl is a build dependency) and answers its
// output parsed as a JSON object; a failed run or an output that is no JSON fails the test.
inline QJsonObject RunPython(const QString& script, const QStringList& args) {
    const ToolRun run = RunTool(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    if (!run.Ok()) {
        ADD_FAILURE() << "python3 failed: " << run.err.toStdString();
        return {};
    }
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &e);
    EXPECT_EQ(e.error, QJsonParseError::NoError) << e.errorString().toStdString();
    return doc.object();
}

}  // namespace tv::test
