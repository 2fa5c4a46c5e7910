#pragma once
// The customer memo as the memo editor holds it (paragraphs of text runs,
// each bold, italic or underlined, with line breaks inside a paragraph) and
// its form on the memo server: RTF, which the company's other programs read.
//
// The writer puts out plain 7-bit RTF: every character outside ASCII as a
// "\uN" escape followed by its ANSI (Windows-1252) fallback for readers that
// know no Unicode. The reader takes what other programs write: it keeps the
// text and those three styles, ignores the control words and groups it does
// not know (fonts, colours, pictures, ...), and never fails: a text that is
// not RTF at all reads as plain lines.

#include <QByteArray>
#include <QString>
#include <QVector>

struct TTrechoMemo {
    // QChar::LineSeparator (U+2028, what Qt's editor puts for Shift+Enter)
    // is a line break inside the paragraph; "\t" a tab.
    QString Texto;
    bool Negrito = false;
    bool Italico = false;
    bool Sublinhado = false;

    bool MesmoEstilo(const TTrechoMemo& outro) const {
        return Negrito == outro.Negrito && Italico == outro.Italico && Sublinhado == outro.Sublinhado;
    }
    bool operator==(const TTrechoMemo& o) const { return Texto == o.Texto && MesmoEstilo(o); }
};

struct TParagrafoMemo {
    QVector<TTrechoMemo> Trechos;
    bool operator==(const TParagrafoMemo& o) const { return Trechos == o.Trechos; }
};

struct TMemoRico {
    QVector<TParagrafoMemo> Paragrafos;

    // One paragraph of plain text at the end (the notes the closing adds).
    void AcrescentarLinha(const QString& texto);
    // The text alone: paragraphs and line breaks as "\n".
    QString TextoSimples() const;
    bool operator==(const TMemoRico& o) const { return Paragrafos == o.Paragrafos; }
};

QByteArray EscreverRtf(const TMemoRico& memo);
// Adjacent runs of one style come back as one run, and empty runs are
// dropped; an empty text is one empty paragraph.
TMemoRico LerRtf(const QByteArray& rtf);
