#pragma once
// Golden texts of the printed reports: the text pdftotext -layout reads from
// a report's PDF, compared with a reference committed beside the tests. A
// changed layout changes the reference in the same commit, after a look at
// the PDF: run the test with QTV_ATUALIZAR_REFERENCIAS=1 to write them anew.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The print date and time of the page footers, and trailing blanks, vary
// from run to run; nothing else may.
inline QString TextoComparavel(const QString& texto) {
    QString t = texto;
    t.replace(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d\\d\\d\\d \\d\\d:\\d\\d:\\d\\d")),
              QStringLiteral("<emissão>"));
    QStringList linhas = t.split(QLatin1Char('\n'));
    for (QString& l : linhas) {
        while (!l.isEmpty() && l.back().isSpace() && l.back() != QLatin1Char('\f')) l.chop(1);
    }
    while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty()) linhas.removeLast();
    return linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

inline void CompararComReferencia(const QString& texto, const QString& nome) {
    const QString arquivo = QStringLiteral(QTV_REFERENCIAS) + QLatin1Char('/') + nome;
    const QString atual = TextoComparavel(texto);
    if (qEnvironmentVariableIsSet("QTV_ATUALIZAR_REFERENCIAS")) {
        QDir().mkpath(QStringLiteral(QTV_REFERENCIAS));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(atual.toUtf8());
        return;
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no reference " << arquivo.toStdString() << "; this run printed:\n"
                                             << atual.toStdString();
    EXPECT_EQ(atual.toStdString(), QString::fromUtf8(f.readAll()).toStdString()) << nome.toStdString();
}
