/*
 * Reads, converts and compares field values held in QVariant, and compiles a filter text into a
 * tree that is evaluated against one row at a time. The Ler... functions report failure through
 * their result; ConverterParaTipoCampo builds on them and throws EConvertError instead, while
 * CompararValores uses them to order values of different kinds. Analisador splits the filter into
 * tokens, then a recursive descent parser resolves field names to column indexes and fits literals
 * to the field they face. TFiltroExpressao keeps the resulting tree, so rows given to Avaliar must
 * follow the order of the field list used at construction. Errors in the filter text surface as
 * EDatabaseError while the filter is being built.
 */
#include "FiltroExpressao.h"

#include "Formatacao.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

// ===========================================================================
// Value rules
// ===========================================================================

namespace {

bool EhTipoInteiroId(int id) {
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool EhTipoRealId(int id) {
    return id == QMetaType::Double || id == QMetaType::Float;
}

// Bool counts as a number here, so True compares equal to 1 and the numeric readers accept it.
bool EhNumeroId(int id) {
    return EhTipoInteiroId(id) || EhTipoRealId(id) || id == QMetaType::Bool;
}

// Gives access to the QString inside the variant without copying it. The cast is unchecked, so the
// caller must have tested for QMetaType::QString first, and the reference is good only while the
// variant lives unchanged.
const QString& Texto(const QVariant& v) {
    return *static_cast<const QString*>(v.constData());
}

// QString::compare promises only the sign of its result; this reduces it to -1, 0 or 1, as in (5 >
// 0) - (5 < 0) = 1.
int Sinal(qint64 c) {
    return (c > 0) - (c < 0);
}

// Needs only operator<, which is why the same template serves numbers, dates, times and byte
// arrays.
template <typename T>
int Comparar(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The patterns are anchored, so a date with anything around it is refused. Matching is not enough:
// "31/02/2024" fits the first pattern but gives an invalid QDate and the result is false. On
// failure saida may already have been overwritten.
bool LerDataTexto(const QString& texto, QDate& saida) {
    static const QRegularExpression brasileira(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    QRegularExpressionMatch m = brasileira.match(texto);
    if (m.hasMatch()) {
        saida = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        return saida.isValid();
    }
    m = iso.match(texto);
    if (m.hasMatch()) {
        saida = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return saida.isValid();
    }
    return false;
}

// Seconds are optional, and a fraction is accepted only after them: "8:05" gives 08:05:00, while
// "25:00" matches the pattern but fails the validity test.
bool LerHoraTexto(const QString& texto, QTime& saida) {
    static const QRegularExpression hora(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,3}))?)?$"));
    const QRegularExpressionMatch m = hora.match(texto);
    if (!m.hasMatch()) return false;
    int ms = 0;
    if (m.hasCaptured(4)) {
        // The digits are a decimal fraction, not a count of milliseconds: ".5" is padded to "500"
        // and means 500 ms, and ".05" becomes 50 ms.
        QString milesimos = m.captured(4);
        while (milesimos.size() < 3) milesimos.append(QLatin1Char('0'));
        ms = milesimos.toInt();
    }
    saida = QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.hasCaptured(3) ? m.captured(3).toInt() : 0, ms);
    return saida.isValid();
}

// "dd/mm/yyyy", "yyyy-mm-dd", either followed by a space or 'T' and a time.
bool LerDataHoraTexto(const QString& textoBruto, QDateTime& saida) {
    const QString texto = textoBruto.trimmed();
    // In "10/03/2024 14:30" the cut is at 10, leaving the date on its left and "14:30" on its
    // right. Without a separator the whole text must be a date and the time stays at midnight.
    int corte = texto.indexOf(QLatin1Char(' '));
    if (corte < 0) corte = texto.indexOf(QLatin1Char('T'));
    QDate data;
    QTime hora(0, 0);
    if (corte < 0) {
        if (!LerDataTexto(texto, data)) return false;
    } else {
        // Once there is a separator, both halves must be readable; a good date followed by a bad
        // time is refused as a whole. Trimming the right half allows several spaces between them.
        if (!LerDataTexto(texto.left(corte), data) || !LerHoraTexto(texto.mid(corte + 1).trimmed(), hora)) return false;
    }
    saida = QDateTime(data, hora);
    return saida.isValid();
}

[[noreturn]] void FalhaConversao(const QVariant& valor, const QString& nomeCampo) {
    throw EConvertError(
        QStringLiteral("'%1' não é um valor válido para o campo %2").arg(TextoDoValor(valor), nomeCampo));
}

}  // namespace

bool EhTipoTexto(TFieldType tipo) {
    return tipo == TFieldType::ftString || tipo == TFieldType::ftMemo;
}

bool EhTipoNumerico(TFieldType tipo) {
    return tipo == TFieldType::ftInteger || tipo == TFieldType::ftLargeint || tipo == TFieldType::ftFloat;
}

// A variant can hold a date, time or timestamp that is itself invalid, and those count as null
// too. The switch does not treat an empty text as null: the callers that want that test for it
// themselves.
bool EhNulo(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return true;
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return !valor.toDate().isValid();
    case QMetaType::QTime:
        return !valor.toTime().isValid();
    case QMetaType::QDateTime:
        return !valor.toDateTime().isValid();
    default:
        return false;
    }
}

// Reals are rounded, but a text must already be a whole number: 12.4 gives 12, while the text
// "12.4" fails.
bool LerInteiro(const QVariant& valor, qint64& saida) {
    const int id = valor.typeId();
    // Unsigned 64-bit values are checked before the cast, since anything above the qint64 maximum
    // would come out negative.
    if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
        const qulonglong n = valor.toULongLong();
        if (n > qulonglong(std::numeric_limits<qint64>::max())) return false;
        saida = qint64(n);
        return true;
    }
    if (EhTipoInteiroId(id)) {
        saida = valor.toLongLong();
        return true;
    }
    if (EhTipoRealId(id)) {
        // The range has to be tested before rounding, because std::llround gives no usable result
        // for infinities, NaN or values that do not fit.
        const double d = valor.toDouble();
        // 2^63 is the first double beyond the range of qint64.
        if (!std::isfinite(d) || std::fabs(d) >= 9223372036854775808.0) return false;
        // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
        saida = std::llround(d);
        return true;
    }
    if (id == QMetaType::Bool) {
        saida = valor.toBool() ? 1 : 0;
        return true;
    }
    if (id == QMetaType::QString) {
        bool ok = false;
        saida = Texto(valor).trimmed().toLongLong(&ok);
        return ok;
    }
    return false;
}

// Texts are tried in C notation first, so "1.234" is a little over one, not a thousand. Only when
// that fails and there is a comma are dots taken as thousands separators: "1.234,56" becomes
// "1234,56" and then "1234.56".
bool LerReal(const QVariant& valor, double& saida) {
    const int id = valor.typeId();
    if (EhNumeroId(id)) {
        saida = valor.toDouble();
        return true;
    }
    if (id != QMetaType::QString) return false;
    const QString texto = Texto(valor).trimmed();
    if (texto.isEmpty()) return false;
    bool ok = false;
    saida = texto.toDouble(&ok);  // always the C notation, never the locale
    if (!ok && texto.contains(QLatin1Char(','))) {
        // Amounts typed the Brazilian way: "1.234,56".
        QString convertido = texto;
        convertido.remove(QLatin1Char('.'));
        convertido.replace(QLatin1Char(','), QLatin1Char('.'));
        saida = convertido.toDouble(&ok);
    }
    return ok && std::isfinite(saida);
}

// A timestamp loses its time of day. A text may carry a time as well, but that time must be valid
// even though it is then dropped.
bool LerData(const QVariant& valor, QDate& saida) {
    switch (valor.typeId()) {
    case QMetaType::QDate:
        saida = valor.toDate();
        return saida.isValid();
    case QMetaType::QDateTime:
        saida = valor.toDateTime().date();
        return saida.isValid();
    case QMetaType::QString: {
        QDateTime dt;
        if (!LerDataHoraTexto(Texto(valor), dt)) return false;
        saida = dt.date();
        return true;
    }
    default:
        return false;
    }
}

// A text is tried as a bare time first and then as a date with an optional time, so "10/03/2024"
// alone gives midnight.
bool LerHora(const QVariant& valor, QTime& saida) {
    switch (valor.typeId()) {
    case QMetaType::QTime:
        saida = valor.toTime();
        return saida.isValid();
    case QMetaType::QDateTime:
        saida = valor.toDateTime().time();
        return saida.isValid();
    case QMetaType::QString: {
        const QString texto = Texto(valor).trimmed();
        if (LerHoraTexto(texto, saida)) return true;
        QDateTime dt;
        if (!LerDataHoraTexto(texto, dt)) return false;
        saida = dt.time();
        return true;
    }
    default:
        return false;
    }
}

// A plain date becomes midnight of that day. A QTime is refused, as it has no day to go with.
bool LerDataHora(const QVariant& valor, QDateTime& saida) {
    switch (valor.typeId()) {
    case QMetaType::QDateTime:
        saida = valor.toDateTime();
        return saida.isValid();
    case QMetaType::QDate:
        saida = QDateTime(valor.toDate(), QTime(0, 0));
        return saida.isValid();
    case QMetaType::QString:
        return LerDataHoraTexto(Texto(valor), saida);
    default:
        return false;
    }
}

// Any nonzero number is true, but texts must be one of the listed words: the number 2 is true,
// while the text "2" cannot be read.
bool LerLogico(const QVariant& valor, bool& saida) {
    const int id = valor.typeId();
    if (EhNumeroId(id)) {
        saida = valor.toDouble() != 0;
        return true;
    }
    if (id != QMetaType::QString) return false;
    // The text is lowered before the lookup, so entries added to the lists below must be in lower
    // case.
    const QString t = Texto(valor).trimmed().toLower();
    static const QStringList verdadeiros = {QStringLiteral("true"), QStringLiteral("t"), QStringLiteral("1"),
                                            QStringLiteral("sim"),  QStringLiteral("s"), QStringLiteral("yes")};
    static const QStringList falsos = {QStringLiteral("false"), QStringLiteral("f"),   QStringLiteral("0"),
                                       QStringLiteral("não"),   QStringLiteral("nao"), QStringLiteral("n"),
                                       QStringLiteral("no")};
    if (verdadeiros.contains(t)) {
        saida = true;
        return true;
    }
    if (falsos.contains(t)) {
        saida = false;
        return true;
    }
    return false;
}

// Returns a value of the type that belongs to the field, an invalid QVariant for null, or throws.
// Values already of the right type are returned as they came, before any reader runs. nomeCampo
// serves only the error message.
QVariant ConverterParaTipoCampo(const QVariant& valor, TFieldType tipo, const QString& nomeCampo) {
    if (EhNulo(valor)) return QVariant();
    const int id = valor.typeId();
    if (EhTipoTexto(tipo)) {
        if (id == QMetaType::QString) return valor;
        if (id == QMetaType::QByteArray) return QString::fromUtf8(valor.toByteArray());
        return TextoDoValor(valor);
    }
    // For every other type an empty text means "no value", as an emptied
    // edit in a window does.
    if (id == QMetaType::QString && Texto(valor).trimmed().isEmpty()) return QVariant();

    switch (tipo) {
    case TFieldType::ftInteger: {
        if (id == QMetaType::Int) return valor;
        qint64 n = 0;
        // The short circuit matters: n is compared with the int limits only after it was read.
        // 3000000000 is readable as qint64 but is refused here, and 2.6 is stored as 3.
        if (!LerInteiro(valor, n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            FalhaConversao(valor, nomeCampo);
        return QVariant(int(n));
    }
    case TFieldType::ftLargeint: {
        if (id == QMetaType::LongLong) return valor;
        qint64 n = 0;
        if (!LerInteiro(valor, n)) FalhaConversao(valor, nomeCampo);
        return QVariant(qlonglong(n));
    }
    case TFieldType::ftFloat: {
        if (id == QMetaType::Double) return valor;
        double d = 0;
        if (!LerReal(valor, d)) FalhaConversao(valor, nomeCampo);
        return QVariant(d);
    }
    case TFieldType::ftDate: {
        QDate d;
        if (!LerData(valor, d)) FalhaConversao(valor, nomeCampo);
        return QVariant(d);
    }
    case TFieldType::ftTime: {
        QTime t;
        if (!LerHora(valor, t)) FalhaConversao(valor, nomeCampo);
        return QVariant(t);
    }
    case TFieldType::ftDateTime: {
        if (id == QMetaType::QDateTime) return valor;
        QDateTime dt;
        if (!LerDataHora(valor, dt)) FalhaConversao(valor, nomeCampo);
        return QVariant(dt);
    }
    case TFieldType::ftBoolean: {
        bool b = false;
        if (!LerLogico(valor, b)) FalhaConversao(valor, nomeCampo);
        return QVariant(b);
    }
    case TFieldType::ftBlob:
        // Text becomes UTF-8 bytes, the inverse of how bytes are turned into text for the text
        // fields above.
        if (id == QMetaType::QByteArray) return valor;
        if (id == QMetaType::QString) return QVariant(Texto(valor).toUtf8());
        // FalhaConversao is [[noreturn]], so control does not run on into the default case.
        FalhaConversao(valor, nomeCampo);
    // Field types without a case of their own take the value unchanged and unchecked.
    default:
        return valor;
    }
}

// This text is stored in text fields, shown in error messages and used by CompararValores when
// nothing else fits, so a change of format here also changes how mixed values compare.
QString TextoDoValor(const QVariant& valor) {
    if (EhNulo(valor)) return QString();
    const int id = valor.typeId();
    if (id == QMetaType::QString) return Texto(valor);
    if (EhTipoInteiroId(id)) return valor.toString();
    if (EhTipoRealId(id)) return TextoDoNumero(valor.toDouble());
    switch (id) {
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return FormatarData(valor.toDate());
    case QMetaType::QTime:
        // The date is only a carrier, as the formatting function takes a QDateTime; the mask
        // prints the time alone, without milliseconds.
        return FormatarDataMascara(QDateTime(QDate(2000, 1, 1), valor.toTime()), QStringLiteral("hh:nn:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        // A timestamp at exactly midnight is written as a plain date.
        return dt.time() == QTime(0, 0) ? FormatarData(dt.date()) : FormatarDataHora(dt);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(valor.toByteArray());
    default:
        return valor.toString();
    }
}

// Returns -1, 0 or 1, and falls back to comparing texts when no common kind is found, so it always
// has an answer. The tests go from the cheapest and most exact to the loosest, and their order
// decides the result for mixed kinds. The case option affects text comparison only.
int CompararValores(const QVariant& a, const QVariant& b, Qt::CaseSensitivity caixa) {
    const int ta = a.typeId();
    const int tb = b.typeId();
    if (ta == QMetaType::QString && tb == QMetaType::QString)
        return Sinal(QString::compare(Texto(a), Texto(b), caixa));  // the hot path of sorting

    const bool vazioA = EhNulo(a) || (ta == QMetaType::QString && Texto(a).isEmpty());
    const bool vazioB = EhNulo(b) || (tb == QMetaType::QString && Texto(b).isEmpty());
    // Null and empty text are equal to each other and come before everything else. This must
    // precede the conversions below, which cannot read an empty value.
    if (vazioA || vazioB) return vazioA == vazioB ? 0 : (vazioA ? -1 : 1);

    if (EhNumeroId(ta) && EhNumeroId(tb)) {
        const bool inteiros = !EhTipoRealId(ta) && !EhTipoRealId(tb);
        // Whole numbers are compared as qint64 because a double is exact only up to 2^53:
        // 9007199254740993 and 9007199254740992 would look equal. ULongLong may not fit in qint64,
        // so it takes the double route.
        if (inteiros && ta != QMetaType::ULongLong && tb != QMetaType::ULongLong)
            return Comparar(a.toLongLong(), b.toLongLong());
        return Comparar(a.toDouble(), b.toDouble());
    }
    if (ta == QMetaType::QDate && tb == QMetaType::QDate) return Comparar(a.toDate(), b.toDate());
    if (ta == QMetaType::QTime && tb == QMetaType::QTime) return Comparar(a.toTime(), b.toTime());
    const bool dataA = ta == QMetaType::QDate || ta == QMetaType::QDateTime;
    const bool dataB = tb == QMetaType::QDate || tb == QMetaType::QDateTime;
    QDateTime da, db;
    // A date against a timestamp is taken as midnight, so 10/03/2024 is less than 10/03/2024
    // 08:00.
    if (dataA && dataB && LerDataHora(a, da) && LerDataHora(b, db)) return Comparar(da, db);
    if (ta == QMetaType::QByteArray && tb == QMetaType::QByteArray) return Comparar(a.toByteArray(), b.toByteArray());

    // Mixed kinds: a text against a number or a date is read as one when it
    // can be; otherwise both are compared as texts.
    double na = 0, nb = 0;
    // The number 10 against the text "9,5" is compared as 10 and 9.5 and gives 1; as texts, "10"
    // would come first. If either side cannot be read as a number, the next tests get their turn.
    if ((EhNumeroId(ta) || EhNumeroId(tb)) && LerReal(a, na) && LerReal(b, nb)) return Comparar(na, nb);
    if ((dataA || dataB) && LerDataHora(a, da) && LerDataHora(b, db)) return Comparar(da, db);
    return Sinal(QString::compare(TextoDoValor(a), TextoDoValor(b), caixa));
}

// ===========================================================================
// Filter: tokens, parser and tree
// ===========================================================================

class NoFiltro {
public:
    // Nodes are owned and deleted through unique_ptr<NoFiltro>, so the destructor has to be
    // virtual.
    virtual ~NoFiltro() = default;
    // linha holds one value per field, in the order of the field list the filter was parsed with,
    // and must reach every index the tree uses.
    virtual bool Avaliar(const QVector<QVariant>& linha) const = 0;
};

namespace {

// AND, OR, NOT, IS and NULL have no kind of their own: they arrive as Nome, and the parser
// recognises them with EhPalavra where the grammar allows them.
enum class TipoToken { Fim, Nome, Texto, Numero, Operador, AbreParentese, FechaParentese, Sinal };

struct Token {
    TipoToken tipo = TipoToken::Fim;
    QString texto;   // names, operators, signs; the text of a literal
    QVariant valor;  // literals
    // Zero-based offset in the filter text; Erro adds 1 when showing it.
    int posicao = 0;
    // Set for [name], which is then never taken as a keyword: [null] or [and] refers to a field.
    bool entreColchetes = false;
};

enum class Operador { Igual, Diferente, Menor, Maior, MenorIgual, MaiorIgual };

// Takes one of three forms: a field when campo >= 0, the keyword when ehNull is set, otherwise the
// constant. Code that reads constante must have excluded the other two.
struct Operando {
    int campo = -1;  // field number, or -1 for a constant
    QVariant constante;
    bool ehNull = false;  // the NULL keyword
    // Kept so that a literal refused only after the whole comparison was read can still be
    // reported at its place.
    int posicao = 0;
};

// A chain of OR (or AND) is one node with its terms side by side, evaluated
// left to right: a filter of thousands of terms must not nest the tree (and
// its evaluation and destruction) thousands deep.
class NoOu : public NoFiltro {
public:
    explicit NoOu(std::vector<std::unique_ptr<NoFiltro>> termos) : termos_(std::move(termos)) {}
    // Stops at the first true term, so the terms after it are not evaluated.
    bool Avaliar(const QVector<QVariant>& linha) const override {
        for (const auto& t : termos_)
            if (t->Avaliar(linha)) return true;
        return false;
    }

private:
    std::vector<std::unique_ptr<NoFiltro>> termos_;
};

class NoE : public NoFiltro {
public:
    explicit NoE(std::vector<std::unique_ptr<NoFiltro>> termos) : termos_(std::move(termos)) {}
    // Stops at the first false term.
    bool Avaliar(const QVector<QVariant>& linha) const override {
        for (const auto& t : termos_)
            if (!t->Avaliar(linha)) return false;
        return true;
    }

private:
    std::vector<std::unique_ptr<NoFiltro>> termos_;
};

// Logic has two values only, with no "unknown" as in SQL. For a null field, Valor > 5 is false,
// and so NOT (Valor > 5) is true.
class NoNao : public NoFiltro {
public:
    explicit NoNao(std::unique_ptr<NoFiltro> a) : a_(std::move(a)) {}
    bool Avaliar(const QVector<QVariant>& linha) const override { return !a_->Avaliar(linha); }

private:
    std::unique_ptr<NoFiltro> a_;
};

// Stands for conditions already decided while parsing, such as NULL = NULL, which is true here.
class NoConstante : public NoFiltro {
public:
    explicit NoConstante(bool valor) : valor_(valor) {}
    bool Avaliar(const QVector<QVariant>&) const override { return valor_; }

private:
    bool valor_;
};

QVariant ValorDe(const Operando& o, const QVector<QVariant>& linha) {
    return o.campo >= 0 ? linha.at(o.campo) : o.constante;
}

class NoEhNulo : public NoFiltro {
public:
    NoEhNulo(Operando o, bool negado) : o_(std::move(o)), negado_(negado) {}
    // Comparing with negado_ flips the answer for IS NOT NULL: a null value gives true != true,
    // that is, false.
    bool Avaliar(const QVector<QVariant>& linha) const override { return EhNulo(ValorDe(o_, linha)) != negado_; }

private:
    Operando o_;
    bool negado_;
};

class NoComparacao : public NoFiltro {
public:
    NoComparacao(Operador op, Operando a, Operando b, Qt::CaseSensitivity caixa)
        : op_(op), a_(std::move(a)), b_(std::move(b)), caixa_(caixa) {}

    bool Avaliar(const QVector<QVariant>& linha) const override {
        // These references point straight into the row or the node, avoiding the QVariant copies
        // that ValorDe would make for every row.
        const QVariant& va = a_.campo >= 0 ? linha.at(a_.campo) : a_.constante;
        const QVariant& vb = b_.campo >= 0 ? linha.at(b_.campo) : b_.constante;
        const bool nuloA = EhNulo(va);
        const bool nuloB = EhNulo(vb);
        if (nuloA != nuloB) {
            // A null is equal only to an empty text (texts read from the
            // database may come either way); against any other value it is
            // just different.
            const QVariant& outro = nuloA ? vb : va;
            const bool outroVazio = outro.typeId() == QMetaType::QString && outro.toString().isEmpty();
            // With exactly one null only <> holds: a null Total satisfies Total <> 10, but neither
            // Total < 10 nor Total >= 10.
            if (!outroVazio) return op_ == Operador::Diferente;
        }
        // Two nulls, or a null and an empty text, also arrive here and compare as 0, so =, <= and
        // >= hold for them.
        const int c = CompararValores(va, vb, caixa_);
        switch (op_) {
        case Operador::Igual:
            return c == 0;
        case Operador::Diferente:
            return c != 0;
        case Operador::Menor:
            return c < 0;
        case Operador::Maior:
            return c > 0;
        case Operador::MenorIgual:
            return c <= 0;
        case Operador::MaiorIgual:
            return c >= 0;
        }
        return false;
    }

private:
    Operador op_;
    Operando a_, b_;
    Qt::CaseSensitivity caixa_;
};

// Letters are taken in the Unicode sense, so accented field names need no brackets. Names with
// spaces, or starting with a digit, do.
bool EhInicioDeNome(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool EhParteDeNome(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Meant for a single call of Analisar: tokens_ and atual_ are not reset. Precedence comes from the
// call chain Expressao, Termo, Fator, Comparacao, each one leaving the current token just after
// what it consumed. The tree stores column indexes and constants, so it does not depend on the
// parser or the field list afterwards.
class Analisador {
public:
    Analisador(const QString& texto, const QVector<TFieldDef>& campos, TFilterOptions opcoes)
        : texto_(texto),
          campos_(campos),
          caixa_((opcoes & foCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive) {}

    std::unique_ptr<NoFiltro> Analisar() {
        LerTokens();
        // LerTokens always leaves at least the Fim token, so front() is valid even for an empty
        // text.
        if (tokens_.front().tipo == TipoToken::Fim) Erro(0, QStringLiteral("expressão vazia"));
        std::unique_ptr<NoFiltro> raiz = Expressao();
        // The grammar stops at the first token it cannot use. Without this check, a filter such as
        // "A = 1 B = 2" would silently lose its second half.
        if (Atual().tipo != TipoToken::Fim) Erro(Atual().posicao, QStringLiteral("'%1' inesperado").arg(Atual().texto));
        return raiz;
    }

private:
    [[noreturn]] void Erro(int posicao, const QString& problema) const {
        throw EDatabaseError(
            QStringLiteral("Filtro inválido na posição %1: %2. Filtro: %3").arg(posicao + 1).arg(problema, texto_));
    }

    // ---- tokens ----------------------------------------------------------

    void LerTokens() {
        // The whole text is split before parsing starts. Each turn of the loop either moves i past
        // at least one character, throws, or adds the closing Fim token and returns, so it always
        // ends and Fim is always last.
        const int n = texto_.size();
        int i = 0;
        while (true) {
            while (i < n && texto_.at(i).isSpace()) ++i;
            Token t;
            t.posicao = i;
            if (i >= n) {
                t.tipo = TipoToken::Fim;
                tokens_.push_back(t);
                return;
            }
            const QChar c = texto_.at(i);
            if (c == QLatin1Char('\'')) {
                QString valor;
                ++i;
                bool fechado = false;
                while (i < n) {
                    if (texto_.at(i) == QLatin1Char('\'')) {
                        // A doubled quote stands for one quote inside the literal: 'D''Agua' gives
                        // D'Agua. Both characters are skipped together, or the second would end
                        // the text.
                        if (i + 1 < n && texto_.at(i + 1) == QLatin1Char('\'')) {
                            valor.append(QLatin1Char('\''));
                            i += 2;
                            continue;
                        }
                        ++i;
                        fechado = true;
                        break;
                    }
                    valor.append(texto_.at(i++));
                }
                if (!fechado) Erro(t.posicao, QStringLiteral("texto sem a aspa de fechamento"));
                t.tipo = TipoToken::Texto;
                t.texto = valor;
                t.valor = valor;
            } else if (c == QLatin1Char('[')) {
                // The first ']' closes the name, so a bracketed name cannot contain one.
                const int fecha = texto_.indexOf(QLatin1Char(']'), i + 1);
                if (fecha < 0) Erro(t.posicao, QStringLiteral("nome de campo sem o ']' de fechamento"));
                t.tipo = TipoToken::Nome;
                t.texto = texto_.mid(i + 1, fecha - i - 1).trimmed();
                t.entreColchetes = true;
                i = fecha + 1;
            } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && texto_.at(i + 1).isDigit())) {
                // A number has no sign or exponent here: "-5" becomes a Sinal and a Numero, joined
                // later by LerOperando. Both ".5" and "5." are accepted.
                const int inicio = i;
                while (i < n && texto_.at(i).isDigit()) ++i;
                bool real = false;
                if (i < n && texto_.at(i) == QLatin1Char('.')) {
                    real = true;
                    ++i;
                    while (i < n && texto_.at(i).isDigit()) ++i;
                }
                t.tipo = TipoToken::Numero;
                t.texto = texto_.mid(inicio, i - inicio);
                bool ok = false;
                if (!real) {
                    const qlonglong inteiro = t.texto.toLongLong(&ok);
                    if (ok) t.valor = inteiro;
                }
                // ok is still false for numbers with a point and for digits that do not fit in
                // qlonglong; both become doubles, so 99999999999999999999 is kept as about 1e20.
                if (!ok) t.valor = t.texto.toDouble();
            } else if (EhInicioDeNome(c)) {
                const int inicio = i;
                while (i < n && EhParteDeNome(texto_.at(i))) ++i;
                t.tipo = TipoToken::Nome;
                t.texto = texto_.mid(inicio, i - inicio);
            } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
                t.tipo = c == QLatin1Char('(') ? TipoToken::AbreParentese : TipoToken::FechaParentese;
                t.texto = c;
                ++i;
            } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
                t.tipo = TipoToken::Sinal;
                t.texto = c;
                ++i;
            } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
                       c == QLatin1Char('!')) {
                QString op(c);
                if (i + 1 < n) {
                    const QChar d = texto_.at(i + 1);
                    // The longer operator wins, so "<=" is one token. A space between the two
                    // characters keeps them apart, and the parser then refuses the second one.
                    if ((c == QLatin1Char('<') && (d == QLatin1Char('>') || d == QLatin1Char('='))) ||
                        (c == QLatin1Char('>') && d == QLatin1Char('=')) ||
                        (c == QLatin1Char('!') && d == QLatin1Char('=')))
                        op.append(d);
                }
                if (op == QLatin1String("!")) Erro(t.posicao, QStringLiteral("caractere inesperado '!'"));
                t.tipo = TipoToken::Operador;
                t.texto = op;
                i += op.size();
            } else {
                Erro(t.posicao, QStringLiteral("caractere inesperado '%1'").arg(c));
            }
            tokens_.push_back(t);
        }
    }

    const Token& Atual() const { return tokens_[atual_]; }
    // Returns the current token and advances, but never past the final Fim, so Atual stays valid
    // however much is consumed. The reference holds because tokens_ no longer grows once parsing
    // has begun.
    const Token& Consumir() { return tokens_[atual_ < tokens_.size() - 1 ? atual_++ : atual_]; }

    bool EhPalavra(const Token& t, const char* palavra) const {
        return t.tipo == TipoToken::Nome && !t.entreColchetes &&
               t.texto.compare(QLatin1String(palavra), Qt::CaseInsensitive) == 0;
    }

    QString Descrever(const Token& t) const {
        return t.tipo == TipoToken::Fim ? QStringLiteral("o fim do filtro") : QStringLiteral("'%1'").arg(t.texto);
    }

    // ---- grammar ---------------------------------------------------------

    // Every NOT and "(" is one more level of the parser's own recursion (and
    // of the tree's when it is evaluated); thousands of them would run out of
    // stack, so a filter may nest only so deep.
    static constexpr int NIVEIS_MAXIMOS = 200;
    // Counts one level for as long as the object lives, so the count goes down again on every way
    // out of Fator.
    class Aninhamento {
    public:
        Aninhamento(Analisador& a, int posicao) : a_(a) {
            // Level 200 is still accepted and the next one is refused, at the position of the NOT
            // or "(" that opened it. If Erro throws here the destructor does not run, but the
            // parse is abandoned anyway.
            if (++a_.nivel_ > NIVEIS_MAXIMOS)
                a_.Erro(posicao, QStringLiteral("mais de %1 níveis de parênteses ou NOT").arg(NIVEIS_MAXIMOS));
        }
        ~Aninhamento() { --a_.nivel_; }
        Aninhamento(const Aninhamento&) = delete;
        Aninhamento& operator=(const Aninhamento&) = delete;

    private:
        Analisador& a_;
    };

    // OR binds loosest: A = 1 OR B = 2 AND C = 3 gives a NoOu holding A = 1 and a NoE with the
    // other two. A single term is returned without a wrapper node.
    std::unique_ptr<NoFiltro> Expressao() {
        std::unique_ptr<NoFiltro> no = Termo();
        if (!EhPalavra(Atual(), "or")) return no;
        std::vector<std::unique_ptr<NoFiltro>> termos;
        termos.push_back(std::move(no));
        while (EhPalavra(Atual(), "or")) {
            Consumir();
            termos.push_back(Termo());
        }
        return std::make_unique<NoOu>(std::move(termos));
    }

    // Works like Expressao one level down; the terms joined by AND are complete factors, so NOT A
    // = 1 AND B = 2 negates only the first comparison.
    std::unique_ptr<NoFiltro> Termo() {
        std::unique_ptr<NoFiltro> no = Fator();
        if (!EhPalavra(Atual(), "and")) return no;
        std::vector<std::unique_ptr<NoFiltro>> termos;
        termos.push_back(std::move(no));
        while (EhPalavra(Atual(), "and")) {
            Consumir();
            termos.push_back(Fator());
        }
        return std::make_unique<NoE>(std::move(termos));
    }

    std::unique_ptr<NoFiltro> Fator() {
        if (EhPalavra(Atual(), "not")) {
            // The argument consumes the NOT before Fator calls itself, which is what moves the
            // parser forward. nivel must be a named object: a temporary would be gone before the
            // nested call and the depth would never add up.
            const Aninhamento nivel(*this, Consumir().posicao);
            return std::make_unique<NoNao>(Fator());
        }
        if (Atual().tipo == TipoToken::AbreParentese) {
            const Aninhamento nivel(*this, Consumir().posicao);
            std::unique_ptr<NoFiltro> no = Expressao();
            if (Atual().tipo != TipoToken::FechaParentese)
                Erro(Atual().posicao, QStringLiteral("esperado ')' em vez de %1").arg(Descrever(Atual())));
            Consumir();
            // Parentheses leave no node of their own; their effect is already in the shape of the
            // tree.
            return no;
        }
        return Comparacao();
    }

    // Reads "operand IS [NOT] NULL" or "operand operator operand". A field standing alone is
    // refused, even a boolean one: it has to be written as Ativo = true with a quoted 'true', or
    // compared with 1.
    std::unique_ptr<NoFiltro> Comparacao() {
        Operando esquerdo = LerOperando();
        if (EhPalavra(Atual(), "is")) {
            Consumir();
            bool negado = false;
            if (EhPalavra(Atual(), "not")) {
                Consumir();
                negado = true;
            }
            if (!EhPalavra(Atual(), "null"))
                Erro(Atual().posicao, QStringLiteral("esperado NULL em vez de %1").arg(Descrever(Atual())));
            Consumir();
            if (esquerdo.ehNull) return std::make_unique<NoConstante>(!negado);
            return std::make_unique<NoEhNulo>(std::move(esquerdo), negado);
        }
        if (Atual().tipo != TipoToken::Operador)
            Erro(Atual().posicao,
                 QStringLiteral("esperado um operador de comparação em vez de %1").arg(Descrever(Atual())));
        const Token tokenOp = Consumir();
        // The tokenizer produces only seven operators, so what is left for the last branch is "<>"
        // or "!=".
        const Operador op = tokenOp.texto == QLatin1String("=")    ? Operador::Igual
                            : tokenOp.texto == QLatin1String("<")  ? Operador::Menor
                            : tokenOp.texto == QLatin1String(">")  ? Operador::Maior
                            : tokenOp.texto == QLatin1String("<=") ? Operador::MenorIgual
                            : tokenOp.texto == QLatin1String(">=") ? Operador::MaiorIgual
                                                                   : Operador::Diferente;
        Operando direito = LerOperando();

        // The literal may be on either side, so both directions are tried; at most one has an
        // effect, as each needs a constant facing a field. This must come before the NULL test
        // below, because an empty literal can turn into NULL here.
        AjustarConstante(direito, esquerdo);
        AjustarConstante(esquerdo, direito);

        if (esquerdo.ehNull || direito.ehNull) {
            // This also catches empty literals: for a date field, Data > '' has just become a
            // comparison with NULL and is refused, while Data = '' becomes IS NULL.
            if (op != Operador::Igual && op != Operador::Diferente)
                Erro(tokenOp.posicao, QStringLiteral("NULL só pode ser comparado com = ou <>"));
            const bool negado = op == Operador::Diferente;
            if (esquerdo.ehNull && direito.ehNull) return std::make_unique<NoConstante>(!negado);
            return std::make_unique<NoEhNulo>(esquerdo.ehNull ? std::move(direito) : std::move(esquerdo), negado);
        }
        return std::make_unique<NoComparacao>(op, std::move(esquerdo), std::move(direito), caixa_);
    }

    Operando LerOperando() {
        const Token t = Consumir();
        Operando o;
        o.posicao = t.posicao;
        switch (t.tipo) {
        case TipoToken::Sinal: {
            // A sign belongs only to a number right after it, so "-Valor" and "--5" are errors.
            if (Atual().tipo != TipoToken::Numero)
                Erro(Atual().posicao, QStringLiteral("esperado um número depois de '%1'").arg(t.texto));
            const Token numero = Consumir();
            o.constante = numero.valor;
            if (t.texto == QLatin1String("-")) {
                // Integers stay integers when negated, which keeps their comparison exact. The
                // tokenizer yields no negative numbers, so the negation cannot overflow.
                o.constante = numero.valor.typeId() == QMetaType::LongLong ? QVariant(-numero.valor.toLongLong())
                                                                           : QVariant(-numero.valor.toDouble());
            }
            return o;
        }
        case TipoToken::Numero:
        case TipoToken::Texto:
            o.constante = t.valor;
            return o;
        case TipoToken::Nome: {
            if (!t.entreColchetes && EhPalavra(t, "null")) {
                o.ehNull = true;
                return o;
            }
            // Names match regardless of case, whatever the filter options say, and the first field
            // wins if a name occurs twice.
            for (int i = 0; i < campos_.size(); ++i) {
                if (campos_[i].Name.compare(t.texto, Qt::CaseInsensitive) == 0) {
                    o.campo = i;
                    return o;
                }
            }
            Erro(t.posicao, QStringLiteral("campo '%1' não encontrado").arg(t.texto));
        }
        default:
            Erro(t.posicao, QStringLiteral("esperado um campo ou um valor em vez de %1").arg(Descrever(t)));
        }
    }

    // A literal compared with a field takes the field's type now, so that a
    // date is compared as a date and a bad value is reported with its place.
    void AjustarConstante(Operando& constante, const Operando& campo) {
        // Two literals, two fields or the NULL keyword are left alone; CompararValores deals with
        // unlike kinds when the row is evaluated.
        if (constante.campo >= 0 || constante.ehNull || campo.campo < 0) return;
        const TFieldDef& def = campos_[campo.campo];
        if (EhTipoTexto(def.DataType)) {
            // Against a text field, 10 becomes "10" and is compared as text. An empty literal
            // stays an empty text rather than NULL, and NoComparacao matches it with both null and
            // empty values.
            constante.constante = TextoDoValor(constante.constante);
            return;
        }
        if (EhTipoNumerico(def.DataType)) {
            const int id = constante.constante.typeId();
            // Numeric literals are not forced into the field's own type: for an integer field,
            // Quantidade > 2.5 must keep 2.5, since rounding it to 3 would exclude a row holding
            // 3.
            if (id == QMetaType::LongLong || id == QMetaType::Double) return;
            double d = 0;
            if (!LerReal(constante.constante, d)) {
                // LerReal also fails on a blank text, which means NULL here and is not an error.
                if (constante.constante.toString().trimmed().isEmpty()) {
                    constante.ehNull = true;
                    return;
                }
                Erro(constante.posicao, QStringLiteral("'%1' não é um número válido para o campo %2")
                                            .arg(TextoDoValor(constante.constante), def.Name));
            }
            constante.constante = d;
            return;
        }
        // The conversion error knows the field but not the place in the filter, so it is raised
        // again through Erro with the literal's position.
        try {
            constante.constante = ConverterParaTipoCampo(constante.constante, def.DataType, def.Name);
        } catch (const EConvertError& e) {
            Erro(constante.posicao, e.Mensagem());
        }
        // A blank literal was converted to an invalid QVariant; marking it as NULL makes
        // Comparacao build a null test.
        if (EhNulo(constante.constante)) constante.ehNull = true;
    }

    QString texto_;
    // Only a reference, so the caller's list must outlive the parser.
    const QVector<TFieldDef>& campos_;
    Qt::CaseSensitivity caixa_;
    std::vector<Token> tokens_;
    size_t atual_ = 0;
    int nivel_ = 0;
};

}  // namespace

TFiltroExpressao::TFiltroExpressao(const QString& expressao, const QVector<TFieldDef>& campos, TFilterOptions opcoes)
    : expressao_(expressao) {
    // The parser is a temporary that ends with this statement, leaving only the tree. If the text
    // is invalid, the exception leaves the constructor and no filter object exists.
    raiz_ = Analisador(expressao, campos, opcoes).Analisar();
}

// Defined here, where NoFiltro is a complete type, because destroying the tree needs its
// destructor.
TFiltroExpressao::~TFiltroExpressao() = default;

// Changes nothing in the filter, so the same object can be applied to row after row.
bool TFiltroExpressao::Avaliar(const QVector<QVariant>& linha) const {
    return raiz_->Avaliar(linha);
}
