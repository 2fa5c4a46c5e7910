#pragma once
// How values read in the printed texts: always in Brazilian form, through the
// same routines the grids use (Formatacao.h), so that a figure shows the same
// way on the screen, on paper and in an export.

#include "ModeloRelatorio.h"

#include <QString>
#include <QVariant>

class TField;

// Delphi's Format for one number: "%[-][largura][.precisão]tipo" with the
// types n (thousands and decimals: "%2.2n" gives 1.234,56), f (decimals
// only), d (integer), m (money, "R$ "), g (general), e (scientific) and s
// (the number as text). Text around the specifier is kept. A format without
// "%" is taken as a mask ("#,##0.00").
QString FormatarDelphi(const QString& formato, double valor);

// A value in its own form: numbers with the decimal comma and as many
// decimals as they have, dates dd/mm/yyyy, times hh:mm:ss, date-times
// dd/mm/yyyy hh:mm:ss (the date alone at midnight), booleans "True"/"False".
QString TextoPadraoDoValor(const QVariant& valor);

// A value under a text object's display format. A format of the wrong kind
// for the value (a date mask on a text) leaves the value in its own form.
QString FormatarValor(const QVariant& valor, const TFormatoExibicao& formato);

// The spreadsheet number format (Excel's own notation, which Excel shows in
// the reader's locale) that corresponds to a display format, or to a field's
// display format; empty when the value goes as a plain number or text.
QString FormatoPlanilha(const TFormatoExibicao& formato, const QVariant& valor);
QString FormatoPlanilhaDoCampo(const TField& campo);
