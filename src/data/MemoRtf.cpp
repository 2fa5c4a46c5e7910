/*
 * Converts the memo between its paragraphs of styled runs and RTF bytes. Writing walks the runs
 * and puts out a style word only where the style changes. Reading first looks for the RTF
 * signature: with it, a single pass over the bytes keeps a stack of group states and collects runs
 * into the current paragraph; without it, the bytes are decoded as plain lines. Both directions
 * use the same Windows-1252 table, and the writer's one fallback per Unicode escape is what the
 * reader skips by default.
 */
#include "MemoRtf.h"

#include <QStringDecoder>

#include <algorithm>
#include <vector>

namespace {

// Windows-1252 from 0x80 to 0x9F; the rest of the upper half is Latin-1.
// Undefined places keep their code, as Windows does.
const char16_t CP1252_ALTOS[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Only 0x80 to 0x9F need the table: 0x80 gives U+20AC, while 0xE3 is already U+00E3.
QChar DeCp1252(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? QChar(CP1252_ALTOS[b - 0x80]) : QChar(b);
}

// The ANSI character a reader without Unicode shows instead; 0 when there
// is none.
int ParaCp1252(char16_t c) {
    if (c >= 0xA0 && c <= 0xFF) return c;
    // U+2019 sits at index 18 and gives 0x92. The test against 0xFF keeps out the undefined
    // places, whose entries equal their own code, so U+0081 gives 0 and is written with "?".
    for (int i = 0; i < 32; ++i)
        if (CP1252_ALTOS[i] == c && c > 0xFF) return 0x80 + i;
    return 0;
}

// ---- writer -----------------------------------------------------------------

void EscreverTexto(QByteArray& saida, const QString& texto) {
    for (const QChar qc : texto) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'\\':
            saida += "\\\\";
            continue;
        case u'{':
            saida += "\\{";
            continue;
        case u'}':
            saida += "\\}";
            continue;
        case u'\t':
            saida += "\\tab ";
            continue;
        // All three become a line break, and the reader turns "\line" into U+2028, so a "\n"
        // inside a run comes back as U+2028.
        case u'\n':
        case 0x2028:
        case 0x2029:
            saida += "\\line ";
            continue;
        default:
            break;
        }
        if (c >= 0x20 && c < 0x7F) {
            saida += char(c);
        } else if (c >= 0x80) {
            // \uN takes a signed 16-bit number; one fallback character
            // follows (\uc1 in the header).
            saida += "\\u" + QByteArray::number(int(qint16(c)));
            const int ansi = ParaCp1252(c);
            if (ansi)
                saida += "\\'" + QByteArray::number(ansi, 16).rightJustified(2, '0');
            else
                saida += '?';
        }
        // other control characters have no place in a memo
    }
}

// ---- reader -----------------------------------------------------------------

struct TEstadoGrupo {
    // A "{" copies these settings for the nested group and its "}" drops the copy, so changes made
    // inside a group, pular included, end with it.
    bool negrito = false;
    bool italico = false;
    bool sublinhado = false;
    int uc = 1;          // fallback characters after each \uN
    bool pular = false;  // a destination whose text is not the memo's
};

// Groups whose content is not text of the document.
bool DestinoIgnorado(const QByteArray& palavra) {
    static const char* const nomes[] = {
        "fonttbl",
        "colortbl",
        "stylesheet",
        "info",
        "pict",
        "object",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "annotation",
        "xe",
        "tc",
        "fldinst",
        "themedata",
        "colorschememapping",
        "datastore",
        "latentstyles",
        "listtable",
        "listoverridetable",
        "rsidtbl",
        "generator",
        "xmlnstbl",
        "filetbl",
        "revtbl",
        "userprops",
        "docvar",
        "template",
        "nonshppict",
        "shpinst",
    };
    for (const char* n : nomes)
        if (palavra == n) return true;
    return false;
}

// Whole words are compared, because a test for the prefix "ul" would also take "ulnone", which
// turns underlining off.
bool LigaSublinhado(const QByteArray& palavra) {
    static const char* const nomes[] = {"ul",         "uld",       "uldash",     "uldashd", "uldashdd", "uldb",
                                        "ulhwave",    "ulldash",   "ulth",       "ulthd",   "ulthdash", "ulthdashd",
                                        "ulthdashdd", "ulthldash", "ululdbwave", "ulw",     "ulwave"};
    for (const char* n : nomes)
        if (palavra == n) return true;
    return false;
}

// One object reads one text, since position, stack and collected paragraphs are not reset. Ler()
// handles groups and plain bytes, Controle() parses what follows a backslash, and Palavra() acts
// on control words.
class TLeitorRtf {
public:
    explicit TLeitorRtf(const QByteArray& rtf) : r_(rtf) {}

    TMemoRico Ler() {
        // This base entry is never popped, so Estado() is valid even with surplus closing braces.
        pilha_.push_back(TEstadoGrupo());
        const int n = r_.size();
        while (i_ < n) {
            const char c = r_[i_];
            if (c == '{') {
                ++i_;
                PararFallback();
                // At the depth limit further groups are only counted, and their closing braces
                // lower the count first, so the kept groups still pair up. Style changes in such a
                // group act on the deepest kept one.
                if (pilha_.size() < kProfundidadeMaxima)
                    pilha_.push_back(pilha_.back());
                else
                    ++excesso_;
            } else if (c == '}') {
                ++i_;
                PararFallback();
                if (excesso_ > 0)
                    --excesso_;
                else if (pilha_.size() > 1)
                    pilha_.pop_back();
            } else if (c == '\\') {
                ++i_;
                Controle();
            } else {
                ++i_;
                // Raw line ends only lay out the RTF source; they are no text and do not use up a
                // fallback character.
                if (c == '\r' || c == '\n' || c == '\0') continue;
                Caractere(c == '\t' ? QChar(u'\t') : DeCp1252(static_cast<unsigned char>(c)));
            }
        }
        // Text after the last "\par" still forms a paragraph, but a closing "\par" adds no empty
        // one: "a\par b" and "a\par b\par" both give two. Input with no paragraph at all gives one
        // empty one.
        if (!atual_.Trechos.isEmpty() || !viuParagrafo_) memo_.Paragrafos.append(atual_);
        return memo_;
    }

private:
    static constexpr size_t kProfundidadeMaxima = 512;

    TEstadoGrupo& Estado() { return pilha_.back(); }

    static int Hexa(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    void PararFallback() { fallback_ = 0; }

    // A character of the text, unless it is the fallback of a \uN.
    void Caractere(QChar c) {
        if (fallback_ > 0) {
            --fallback_;
            return;
        }
        Texto(QString(c));
    }

    void Texto(const QString& s) {
        if (Estado().pular || s.isEmpty()) return;
        TTrechoMemo t;
        t.Negrito = Estado().negrito;
        t.Italico = Estado().italico;
        t.Sublinhado = Estado().sublinhado;
        // Characters arrive one at a time, so joining equal styles here keeps a word from becoming
        // one run per letter.
        if (!atual_.Trechos.isEmpty() && atual_.Trechos.last().MesmoEstilo(t)) {
            atual_.Trechos.last().Texto += s;
            return;
        }
        t.Texto = s;
        atual_.Trechos.append(t);
    }

    // The group state stays as it is, so bold begun in one paragraph goes on into the next.
    void Paragrafo() {
        if (Estado().pular) return;
        memo_.Paragrafos.append(atual_);
        atual_ = TParagrafoMemo();
        viuParagrafo_ = true;
    }

    // On entry i_ stands just after the backslash; a backslash at the very end of the input adds
    // nothing.
    void Controle() {
        const int n = r_.size();
        if (i_ >= n) return;
        const char c = r_[i_];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            ++i_;
            switch (c) {
            case '\\':
            case '{':
            case '}':
                Caractere(QChar(c));
                break;
            case '\'': {
                // Both digits must lie within the input: "e3" gives 14 * 16 + 3 = 227. If either
                // is no hex digit, i_ stays put and what follows is read as ordinary text.
                const int alto = i_ + 1 < n ? Hexa(r_[i_]) : -1;
                const int baixo = alto >= 0 ? Hexa(r_[i_ + 1]) : -1;
                if (baixo >= 0) {
                    i_ += 2;
                    Caractere(DeCp1252(static_cast<unsigned char>(alto * 16 + baixo)));
                }
                break;
            }
            case '~':
                Caractere(QChar(0x00A0));
                break;
            case '_':
                Caractere(QChar(0x2011));
                break;
            case '*':
                Estado().pular = true;
                break;  // an optional destination: ours never needs one
            // A backslash before a line end means "\par". With CRLF the "\r" makes the paragraph
            // and Ler() skips the "\n", so only one results.
            case '\r':
            case '\n':
                PararFallback();
                Paragrafo();
                break;
            default:
                break;  // \- \| \: and the rest: nothing to show
            }
            return;
        }
        // A control word: letters, an optional signed number, and one blank
        // that belongs to it.
        const int inicio = i_;
        // Keeps at most 32 letters; the loop after it passes over the rest so that they do not
        // turn into text.
        while (i_ < n && i_ - inicio < 32 && ((r_[i_] >= 'a' && r_[i_] <= 'z') || (r_[i_] >= 'A' && r_[i_] <= 'Z')))
            ++i_;
        const QByteArray palavra = r_.mid(inicio, i_ - inicio);
        while (i_ < n && ((r_[i_] >= 'a' && r_[i_] <= 'z') || (r_[i_] >= 'A' && r_[i_] <= 'Z'))) ++i_;  // too long
        bool temNumero = false;
        bool negativo = false;
        qint64 numero = 0;
        if (i_ < n && r_[i_] == '-') {
            negativo = true;
            ++i_;
        }
        // Digits after the tenth are consumed but not counted, so the sum stays far within 64 bits
        // before it is clamped to int.
        for (int digitos = 0; i_ < n && r_[i_] >= '0' && r_[i_] <= '9'; ++i_, ++digitos) {
            temNumero = true;
            if (digitos < 10) numero = numero * 10 + (r_[i_] - '0');
        }
        if (negativo) numero = -numero;
        // Only one blank belongs to the word; a second one is text.
        if (i_ < n && r_[i_] == ' ') ++i_;
        Palavra(palavra, temNumero, int(std::clamp<qint64>(numero, -2147483647, 2147483647)));
    }

    void Palavra(const QByteArray& p, bool temNumero, int numero) {
        // Handled before the fallback test, so the raw bytes are jumped over even there and a
        // brace among them cannot upset the group stack. The jump stops at the end of the input.
        if (p == "bin") {
            // Raw bytes follow; they are no RTF.
            if (temNumero && numero > 0) i_ = int(std::min<qint64>(qint64(i_) + numero, r_.size()));
            return;
        }
        if (p == "u") {
            if (!temNumero) return;
            // Undoes the writer's signed form: -3 becomes 65533, U+FFFD. A code outside 1 to 65535
            // adds no text, yet its fallback is still skipped.
            const int codigo = numero < 0 ? numero + 65536 : numero;
            fallback_ = 0;
            if (codigo > 0 && codigo <= 0xFFFF) Texto(QString(QChar(char16_t(codigo))));
            fallback_ = Estado().uc;
            return;
        }
        if (fallback_ > 0) {  // a control word inside the fallback counts as one character
            --fallback_;
            return;
        }
        // "\b" and "\b1" switch a style on, "\b0" switches it off.
        const bool liga = !temNumero || numero != 0;
        if (DestinoIgnorado(p))
            Estado().pular = true;
        else if (p == "par" || p == "sect" || p == "page")
            Paragrafo();
        else if (p == "line")
            Texto(QString(QChar::LineSeparator));
        else if (p == "tab")
            Texto(QStringLiteral("\t"));
        else if (p == "b")
            Estado().negrito = liga;
        else if (p == "i")
            Estado().italico = liga;
        else if (LigaSublinhado(p))
            Estado().sublinhado = liga;
        else if (p == "ulnone")
            Estado().sublinhado = false;
        else if (p == "plain")
            Estado().negrito = Estado().italico = Estado().sublinhado = false;
        else if (p == "uc")
            Estado().uc = std::clamp(numero, 0, 8);
        else if (p == "emdash")
            Texto(QString(QChar(0x2014)));
        else if (p == "endash")
            Texto(QString(QChar(0x2013)));
        else if (p == "bullet")
            Texto(QString(QChar(0x2022)));
        else if (p == "lquote")
            Texto(QString(QChar(0x2018)));
        else if (p == "rquote")
            Texto(QString(QChar(0x2019)));
        else if (p == "ldblquote")
            Texto(QString(QChar(0x201C)));
        else if (p == "rdblquote")
            Texto(QString(QChar(0x201D)));
        else if (p == "emspace" || p == "enspace" || p == "qmspace")
            Texto(QStringLiteral(" "));
        // anything else (fonts, sizes, colours, paragraph layout) is not kept
    }

    // Held by reference, so the bytes must outlive the reader.
    const QByteArray& r_;
    int i_ = 0;
    std::vector<TEstadoGrupo> pilha_;
    size_t excesso_ = 0;  // groups opened beyond the depth we keep
    int fallback_ = 0;
    TMemoRico memo_;
    TParagrafoMemo atual_;
    bool viuParagrafo_ = false;
};

// A memo that was never RTF (plain text): one paragraph per line.
TMemoRico LerTextoSimples(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(bytes);
    // One invalid sequence makes the whole text Windows-1252, not just the bad bytes: the bytes 6E
    // E3 6F are no valid UTF-8 and read as "não".
    if (utf8.hasError()) {
        s.clear();
        for (const char b : bytes) s += DeCp1252(static_cast<unsigned char>(b));
    }
    // CRLF has to go first; replacing "\r" before it would turn each CRLF into two line ends and
    // add empty paragraphs.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    TMemoRico memo;
    for (const QString& linha : s.split(QLatin1Char('\n'))) memo.AcrescentarLinha(linha);
    return memo;
}

}  // namespace

// An empty text adds a paragraph without runs, and line ends inside the text are not split here.
void TMemoRico::AcrescentarLinha(const QString& texto) {
    TParagrafoMemo p;
    if (!texto.isEmpty()) {
        TTrechoMemo t;
        t.Texto = texto;
        p.Trechos.append(t);
    }
    Paragrafos.append(p);
}

// Paragraph ends and line breaks both become "\n", so the result no longer tells them apart. No
// "\n" follows the last paragraph.
QString TMemoRico::TextoSimples() const {
    QStringList linhas;
    for (const TParagrafoMemo& p : Paragrafos) {
        QString linha;
        for (const TTrechoMemo& t : p.Trechos) linha += t.Texto;
        linha.replace(QChar::LineSeparator, QLatin1Char('\n'));
        linhas << linha;
    }
    return linhas.join(QLatin1Char('\n'));
}

QByteArray EscreverRtf(const TMemoRico& memo) {
    QByteArray saida =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
        "\\pard\\plain\\f0\\fs20 ";
    // The style last written carries over paragraph ends, matching the reader, and empty runs are
    // skipped before they can switch anything.
    bool negrito = false, italico = false, sublinhado = false;
    for (const TParagrafoMemo& p : memo.Paragrafos) {
        for (const TTrechoMemo& t : p.Trechos) {
            if (t.Texto.isEmpty()) continue;
            if (t.Negrito != negrito) saida += t.Negrito ? "\\b " : "\\b0 ";
            if (t.Italico != italico) saida += t.Italico ? "\\i " : "\\i0 ";
            if (t.Sublinhado != sublinhado) saida += t.Sublinhado ? "\\ul " : "\\ulnone ";
            negrito = t.Negrito;
            italico = t.Italico;
            sublinhado = t.Sublinhado;
            EscreverTexto(saida, t.Texto);
        }
        // Every paragraph is closed, the last too, so the reader finds the same number again; a
        // memo without paragraphs reads back as one empty paragraph.
        saida += "\\par\r\n";
    }
    saida += "}\r\n";
    return saida;
}

TMemoRico LerRtf(const QByteArray& rtf) {
    int inicio = 0;
    while (inicio < rtf.size() &&
           (rtf[inicio] == ' ' || rtf[inicio] == '\r' || rtf[inicio] == '\n' || rtf[inicio] == '\t'))
        ++inicio;
    // Blanks and line ends before the signature do not make the text plain; input shorter than the
    // five bytes of "{\rtf" does.
    if (!rtf.mid(inicio, 5).startsWith("{\\rtf")) return LerTextoSimples(rtf);
    return TLeitorRtf(rtf).Ler();
}
