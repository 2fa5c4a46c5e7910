#pragma once
// Numbers and dates as the users read them: Brazilian form (1.234,56 and
// dd/mm/yyyy), always, whatever the regional settings of the workstation or
// the locale of the process say. Grids, reports and exports all go through
// these routines so that the same value never shows two ways.

#include <QString>

#include <functional>

class QDate;
class QDateTime;
class TField;

// The mask of money amounts in windows and grids.
extern const char* const MASCARA_MOEDA;

// Formats a number with a mask in the style of the masks the host and the
// report templates carry ("#,###,###,##0.00", "0.0000", "#,##0", "R$ #,##0.00"):
//   '0'  a digit that is always shown (zero-padded);
//   '#'  a digit shown only when significant;
//   ','  anywhere in the integer part: group thousands (shown as '.');
//   '.'  the decimal point (shown as ',');
//   text before the first and after the last digit placeholder, and text in
//   single or double quotes, is copied as it is.
// A mask may have up to three sections separated by ';': positive, negative
// (written without the minus sign) and zero; an empty section falls back on
// the first one. Rounding is half away from zero on the decimal value the
// number stands for (2.675 gives 2,68). An empty mask writes the number plainly
// with a decimal comma.
QString FormatarMascara(double valor, const QString& mascara);

// A number as plain text: up to 15 significant digits, without exponent from
// 0.00001 to 10^15, with the decimal point given ("2.5" or "2,5"). This is how
// a float field reads as text and how a grid shows one without a mask.
QString TextoDoNumero(double valor, QChar pontoDecimal = QLatin1Char('.'));

// FormatarMascara with MASCARA_MOEDA.
QString FormatarMoeda(double valor);

// "dd/mm/yyyy"; an invalid date gives an empty text.
QString FormatarData(const QDate& data);
// "dd/mm/yyyy hh:mm:ss"; an invalid value gives an empty text.
QString FormatarDataHora(const QDateTime& dataHora);

// Date masks in the style of the host's display formats, without regard to case:
//   d dd ddd dddd  day, two-digit day, short and long weekday name;
//   ddddd          the short date (dd/mm/yyyy);
//   m mm mmm mmmm  month, two-digit month, short and long month name
//                  (m and mm right after an hour mean minutes);
//   yy yyyy        year in two or four digits;
//   h hh n nn s ss hours, minutes, seconds; z zzz milliseconds;
//   t tt           short (hh:mm) and long (hh:mm:ss) time; c date and time;
//   '/' ':' and any other character are copied; quoted text is copied.
// Names are Portuguese ("jan", "janeiro", "seg", "segunda-feira").
QString FormatarDataMascara(const QDateTime& dataHora, const QString& mascara);

// How many characters wide a column of `campo` is by default, under the
// heading `titulo`: the width of its type and mask, at least the heading and
// a space, at most 50. Without a field, 10. (The run-time printout of a table
// without a grid sizes its columns this way.)
int CaracteresDaColuna(const TField* campo, const QString& titulo);

// The widest value a column of the field shows, for the grid and its
// printout to measure at their own font: a date as 00/00/0000 (with the time
// when it has one), an amount through its mask as -1.234.567,89, an integer as
// eight digits (or its mask), a short text (a plate, a code, a document) as
// its size in digits, a longer one (a name) as its size in letters, at most
// 32. Without a field, ten digits.
QString AmostraDaColuna(const TField* campo);

// The width in pixels of a grid column that has none given: the field's
// widest value measured at the cells' font plus their margins, at least the
// title measured at the titles' font plus the titles' padding. The grid and
// the printout of a list without a grid both size their columns this way.
int LarguraDaColuna(const TField* campo, const QString& titulo, const std::function<int(const QString&)>& medirValor,
                    const std::function<int(const QString&)>& medirTitulo);

// The column widths the module's layouts give in pixels were drawn for this
// interface font; a grid scales them by the ratio of its own font's average
// character width to this font's.
extern const char* const FONTE_DO_PROJETO;   // "Liberation Sans"
constexpr int TAMANHO_FONTE_DO_PROJETO = 8;  // points
