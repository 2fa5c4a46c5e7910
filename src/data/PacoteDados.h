#pragma once
// The result tables the multi-tier gateway sends back to the module, in two
// kinds the module and the gateway share:
//
//   - the compressed binary kind: the in-memory table's file format (the one
//     of the cache files, QTVAppDataSet.cpp) as one zlib stream. Asked for
//     with "z=true";
//   - the text kind: a line-based UTF-8 text with the same field types,
//     readable in a browser or a log (format described in PacoteDados.cpp).
//
// Readers check everything: a truncated, damaged or oversized packet raises
// EDatabaseError and leaves the table closed and empty.

#include "QTVAppDataSet.h"

#include <QByteArray>

// What the module accepts by default from one inflated answer. A hostile or
// broken gateway must not make the module allocate without end.
constexpr qint64 LIMITE_PADRAO_PACOTE = qint64(512) * 1024 * 1024;

// zlib stream (with its header and checksum) of `dados`.
QByteArray Compactar(const QByteArray& dados);
// The bytes of a zlib stream. More than `limite` bytes of output, a stream
// that ends early or bytes after its end raise EDatabaseError.
QByteArray Descompactar(const QByteArray& zlib, qint64 limite = LIMITE_PADRAO_PACOTE);

// The compressed binary kind.
QByteArray PacoteCompactado(const TQTVAppDataSet& tabela);
void CarregarPacoteCompactado(TQTVAppDataSet& tabela, const QByteArray& pacote, qint64 limite = LIMITE_PADRAO_PACOTE);

// The text kind. Loading replaces structure and rows (calculated fields the
// table defined stay), opens the table and goes to the first row.
QByteArray PacoteTexto(const TQTVAppDataSet& tabela);
void CarregarPacoteTexto(TQTVAppDataSet& tabela, const QByteArray& pacote);
