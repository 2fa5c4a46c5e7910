#pragma once
// Report templates as files: our own XML, versioned, read and written
// element by element against an explicit schema (FORMATO_MODELO.md beside
// this file describes it). The module's fixed templates are such files
// compiled into the program as Qt resources (":/relatorios/..."); a model the
// user saves from the designer is one too, with the extension ".fr3".

#include <QByteArray>
#include <QString>

class TRelatorio;

// The current version, written into every file. Files of a newer version are
// refused rather than half-read.
constexpr int VERSAO_MODELO = 1;

// Replace the report's layout (pages and report name) by the file's; data
// bindings and filters stay. ERelatorio naming the file and the line when
// the file cannot be read or breaks the schema; the report is unchanged then.
void LerModelo(TRelatorio& relatorio, const QString& arquivo);
void LerModeloDeBytes(TRelatorio& relatorio, const QByteArray& xml, const QString& origem);

void GravarModelo(const TRelatorio& relatorio, const QString& arquivo);
QByteArray ModeloParaBytes(const TRelatorio& relatorio);
