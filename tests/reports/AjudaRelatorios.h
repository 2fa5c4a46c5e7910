#pragma once
// What the report tests share: the real tools that read the exported files
// (pdftotext, pdfinfo, unzip), a scratch folder, and small tables.

#include "QTVAppDataSet.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Runs a tool and returns its standard output; empty when it failed.
inline QString Rodar(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF (one page when pagina > 0), as pdftotext reads it.
inline QString TextoDoPdf(const QString& arquivo, int pagina = 0) {
    QStringList args;
    if (pagina > 0)
        args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
    args << QStringLiteral("-layout") << arquivo << QStringLiteral("-");
    return Rodar(QStringLiteral("pdftotext"), args);
}

// "Pages:" of pdfinfo; -1 when pdfinfo does not accept the file.
inline int PaginasDoPdf(const QString& arquivo) {
    const QString info = Rodar(QStringLiteral("pdfinfo"), {arquivo});
    for (const QString& linha : info.split(QLatin1Char('\n')))
        if (linha.startsWith(QLatin1String("Pages:"))) return linha.mid(6).trimmed().toInt();
    return -1;
}

// A member of a zip file (an .xlsx part), or empty.
inline QString ParteDoZip(const QString& arquivo, const QString& parte) {
    return Rodar(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, parte});
}

// A table of sales: GRUPO, DESCRICAO, TIPO, VALOR (money), QTD, DATA.
inline void CriarTabelaVendas(TQTVAppDataSet& t) {
    t.Close();
    t.ClearFields();
    t.AddField(QStringLiteral("GRUPO"), TFieldType::ftString, 10, QStringLiteral("Grupo"));
    t.AddField(QStringLiteral("DESCRICAO"), TFieldType::ftString, 30, QStringLiteral("Descrição"));
    t.AddField(QStringLiteral("TIPO"), TFieldType::ftString, 5);
    t.AddField(QStringLiteral("VALOR"), TFieldType::ftFloat, 0, QStringLiteral("Valor"),
               QStringLiteral("#,###,###,##0.00"));
    t.AddField(QStringLiteral("QTD"), TFieldType::ftInteger);
    t.AddField(QStringLiteral("DATA"), TFieldType::ftDate, 0, QStringLiteral("Data"));
    t.CreateDataSet();
}

inline void AdicionarVenda(TQTVAppDataSet& t, const QString& grupo, const QString& descricao, const QString& tipo,
                           double valor, int qtd, const QDate& data) {
    t.AppendRecord({grupo, descricao, tipo, valor, qtd, data});
}
