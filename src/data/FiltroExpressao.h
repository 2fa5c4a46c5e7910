#pragma once
// Row filters of the in-memory tables, and the value rules that the filter,
// the indexes, Locate and the fields share (one place decides what "equal",
// "less" and "a valid number for this field" mean).
//
// Filter language:
//   expressao  := termo { OR termo }
//   termo      := fator { AND fator }
//   fator      := NOT fator | "(" expressao ")" | comparacao
//   comparacao := operando op operando | operando IS [NOT] NULL
//   op         := "=" | "<>" | "!=" | "<" | ">" | "<=" | ">="
//   operando   := campo | [campo] | 'texto' | numero | NULL
// Field names and keywords are read without regard to case; in a text ''
// stands for one quote; numbers use '.' as decimal point. A literal compared
// with a field is converted to the field's type when the filter is compiled,
// so dates are written 'dd/mm/yyyy' or 'yyyy-mm-dd' and a value that does not
// fit the field is an error at once, not a silent mismatch per row.
// Nulls: "campo = NULL" and "campo IS NULL" test for null. A null value
// compared with a value that is not null satisfies only "<>", except that a
// null text and an empty text are equal (the database hands texts either way).

#include "QTVAppDataSet.h"

#include <memory>

// ---- value rules ----------------------------------------------------------

bool EhTipoTexto(TFieldType tipo);     // ftString, ftMemo
bool EhTipoNumerico(TFieldType tipo);  // ftInteger, ftLargeint, ftFloat

// A value converted to the type a field stores (QString, int, qlonglong,
// double, QDate, QTime, QDateTime, bool, QByteArray); null stays null, and an
// empty text becomes null for fields that are not texts. A value that does
// not convert raises EConvertError naming the field.
QVariant ConverterParaTipoCampo(const QVariant& valor, TFieldType tipo, const QString& nomeCampo);

// The text of a value as a field's AsString gives it: numbers in plain C
// notation ("2.5"), dates "dd/mm/yyyy", times "hh:mm:ss", date-times
// "dd/mm/yyyy hh:mm:ss" (the date alone at midnight), booleans "True"/"False".
QString TextoDoValor(const QVariant& valor);

// Readers used by the fields' As... conversions; false when the value is not
// of that kind. Texts are parsed: numbers with '.' (or a decimal comma),
// dates "dd/mm/yyyy" or "yyyy-mm-dd", times "hh:mm[:ss[.zzz]]".
bool LerInteiro(const QVariant& valor, qint64& saida);
bool LerReal(const QVariant& valor, double& saida);
bool LerData(const QVariant& valor, QDate& saida);
bool LerHora(const QVariant& valor, QTime& saida);
bool LerDataHora(const QVariant& valor, QDateTime& saida);
bool LerLogico(const QVariant& valor, bool& saida);

bool EhNulo(const QVariant& valor);

// Order of two values: null and empty texts first (and equal to each other),
// numbers numerically, texts with QString::compare (never the locale, so the
// order is the same on every workstation), dates and times chronologically.
int CompararValores(const QVariant& a, const QVariant& b, Qt::CaseSensitivity caixa);

// ---- filter ---------------------------------------------------------------

class NoFiltro;

class TFiltroExpressao {
public:
    // Parses the expression against the fields of a table; a malformed
    // expression or an unknown field raises EDatabaseError with the position.
    TFiltroExpressao(const QString& expressao, const QVector<TFieldDef>& campos, TFilterOptions opcoes);
    ~TFiltroExpressao();
    TFiltroExpressao(const TFiltroExpressao&) = delete;
    TFiltroExpressao& operator=(const TFiltroExpressao&) = delete;

    // linha holds the row's values by field number.
    bool Avaliar(const QVector<QVariant>& linha) const;
    const QString& Expressao() const { return expressao_; }

private:
    QString expressao_;
    std::unique_ptr<NoFiltro> raiz_;
};
