// The two kinds of result packet of the multi-tier gateway.
//
// ---------------------------------------------------------------------------
// Text packet, version 1
// ---------------------------------------------------------------------------
// UTF-8, lines ended by a line feed (the last line too), items of a line
// separated by tabs:
//
//   QTVTX 1                      signature and version
//   campos <n>                   field count, at least 1
//   <name> <type> <size>         n lines: name, TFieldType number (1 to 10),
//                                characters for texts (0 otherwise)
//   registros <m>                row count
//   <value> ... <value>          m lines, one value per field in field order
//
// A value is written by its field's type:
//   ftString, ftMemo   the text, escaped (below)
//   ftInteger,
//   ftLargeint         decimal digits, optional minus sign
//   ftFloat            shortest form that reads back to the same double
//                      ("1234.5", "1e-07"), point as decimal separator
//   ftDate             yyyy-mm-dd
//   ftTime             hh:mm:ss.zzz
//   ftDateTime         yyyy-mm-ddThh:mm:ss.zzz (wall clock, no time zone)
//   ftBoolean          0 or 1
//   ftBlob             base64
// and a null value of any type is the two characters \N. Names and texts
// escape a backslash as \\, a tab as \t, a line feed as \n and a carriage
// return as \r, so a line always holds one row.
//
// The compressed binary packet is the table file format of QTVAppDataSet.cpp
// as one zlib stream (RFC 1950).
// ---------------------------------------------------------------------------

#include "PacoteDados.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

const char ASSINATURA_TEXTO[] = "QTVTX";
constexpr int VERSAO_TEXTO = 1;

// Gives the errors of a bad packet one exception type and one prefix. Being noreturn is what lets
// a caller end a branch with it, without a value to return.
[[noreturn]] void Falha(const QString& problema) {
    throw EDatabaseError(QStringLiteral("Pacote de dados inválido: %1").arg(problema));
}

// ---- zlib -------------------------------------------------------------------

QString MensagemZlib(const z_stream& z, int codigo) {
    // zlib leaves `msg` null for some results, so the numeric code stands in for the text.
    if (z.msg) return QString::fromLatin1(z.msg);
    return QStringLiteral("código zlib %1").arg(codigo);
}

}  // namespace

// Compresses in a single deflate call. deflateBound gives the worst-case size for this input, so
// the output buffer cannot run out before the stream is finished, and any result other than
// Z_STREAM_END is a real failure.
QByteArray Compactar(const QByteArray& dados) {
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EDatabaseError(QStringLiteral("Não foi possível iniciar a compactação"));
    QByteArray saida;
    saida.resize(int(deflateBound(&z, uLong(dados.size()))));
    // zlib declares its input pointer non-const but only reads through it, so the cast does not
    // put the caller's bytes at risk.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    const int r = deflate(&z, Z_FINISH);
    const QString erro = MensagemZlib(z, r);
    const uLong total = z.total_out;
    deflateEnd(&z);
    if (r != Z_STREAM_END) throw EDatabaseError(QStringLiteral("Falha ao compactar: %1").arg(erro));
    // The buffer was sized for the worst case; cut it to what deflate really wrote, or the packet
    // would carry bytes after the end of the stream, which Descompactar refuses.
    saida.resize(int(total));
    return saida;
}

// Inflates one whole zlib stream, 64 KB at a time, and accepts it only when it ends properly, uses
// up the input and yields at most `limite` bytes. With a limit of 100000 the first full step
// (65536) is kept and a second full one (131072 in all) raises before it is appended.
QByteArray Descompactar(const QByteArray& zlib, qint64 limite) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw EDatabaseError(QStringLiteral("Não foi possível iniciar a descompactação"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zlib.constData()));
    z.avail_in = uInt(zlib.size());
    QByteArray saida;
    // Grow in steps: the size announced by nobody is trusted, and the limit is
    // checked before every step.
    char pedaco[64 * 1024];
    int r = Z_OK;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(pedaco);
        z.avail_out = sizeof pedaco;
        r = inflate(&z, Z_NO_FLUSH);
        const qint64 produzidos = qint64(sizeof pedaco) - z.avail_out;
        // Z_BUF_ERROR means that zlib could make no progress, not that the data is damaged. An
        // empty input leaves the loop here with it and is reported below as a stream that ends too
        // early.
        if (r != Z_OK && r != Z_STREAM_END && !(r == Z_BUF_ERROR && produzidos > 0)) break;
        if (qint64(saida.size()) + produzidos > limite) {
            inflateEnd(&z);
            Falha(QStringLiteral("descompactado passa do limite de %1 bytes").arg(limite));
        }
        saida.append(pedaco, int(produzidos));
        if (r == Z_STREAM_END) break;
        // The input is used up and the step produced nothing, as with a stream cut right after its
        // two header bytes. Setting Z_BUF_ERROR sends it to the same message as other cut streams.
        if (z.avail_in == 0 && produzidos == 0) {
            r = Z_BUF_ERROR;
            break;
        }
    }
    const QString erro = MensagemZlib(z, r);
    // inflate stops at the end of the stream and leaves what follows unread, so this count means
    // trailing bytes only once the result is known to be Z_STREAM_END. That is why it is checked
    // last.
    const uInt sobra = z.avail_in;
    inflateEnd(&z);
    if (r == Z_BUF_ERROR) Falha(QStringLiteral("o fluxo compactado termina antes do fim"));
    if (r != Z_STREAM_END) Falha(QStringLiteral("fluxo compactado danificado (%1)").arg(erro));
    if (sobra != 0) Falha(QStringLiteral("%1 bytes depois do fim do fluxo compactado").arg(sobra));
    return saida;
}

// ---- compressed binary ----------------------------------------------------------

QByteArray PacoteCompactado(const TQTVAppDataSet& tabela) {
    return Compactar(tabela.SaveToBytes());
}

// Loads in two steps with separate handlers. If the packet cannot be decompressed the table is
// closed and emptied, so that rows of an earlier load are not taken for the answer. An
// EDatabaseError of the table format is raised again through Falha, to read like the other packet
// errors.
void CarregarPacoteCompactado(TQTVAppDataSet& tabela, const QByteArray& pacote, qint64 limite) {
    QByteArray dados;
    try {
        dados = Descompactar(pacote, limite);
    } catch (...) {
        tabela.Close();
        tabela.EmptyDataSet();
        throw;
    }
    try {
        tabela.LoadFromBytes(dados);
    } catch (const EDatabaseError& e) {
        Falha(e.Mensagem());
    }
    tabela.First();
}

// ---- text ---------------------------------------------------------------------

namespace {

// Because the backslash itself is escaped, a text that consists of the two characters \N goes out
// as \\N and cannot be mistaken for the null marker. Carriage returns and line feeds are escaped
// apart, so a text gets back the line ends it had.
QString Escapar(const QString& texto) {
    QString s;
    s.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '\\':
            s += QLatin1String("\\\\");
            break;
        case '\t':
            s += QLatin1String("\\t");
            break;
        case '\n':
            s += QLatin1String("\\n");
            break;
        case '\r':
            s += QLatin1String("\\r");
            break;
        default:
            s += c;
            break;
        }
    }
    return s;
}

// Undoes Escapar in one pass, taking each backslash together with the character after it. That
// keeps \\t as a backslash and a "t"; replacing the sequences one kind after another could turn it
// into a tab. `linha` serves only the error messages.
QString Desescapar(QStringView texto, int linha) {
    QString s;
    s.reserve(texto.size());
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c != QLatin1Char('\\')) {
            s += c;
            continue;
        }
        // Steps onto the escaped character. A backslash that ends the text has no partner and is
        // refused before the index is used.
        if (++i >= texto.size()) Falha(QStringLiteral("barra invertida solta na linha %1").arg(linha));
        switch (texto[i].unicode()) {
        case '\\':
            s += QLatin1Char('\\');
            break;
        case 't':
            s += QLatin1Char('\t');
            break;
        case 'n':
            s += QLatin1Char('\n');
            break;
        case 'r':
            s += QLatin1Char('\r');
            break;
        default:
            Falha(QStringLiteral("sequência \\%1 desconhecida na linha %2").arg(texto[i]).arg(linha));
        }
    }
    return s;
}

// Shared by the writer and the reader, so both must change together. It gives 12 characters, a
// length the date-time check in ValorDoTexto depends on.
const QString FORMATO_HORA = QStringLiteral("HH:mm:ss.zzz");

// The caller must have dealt with null already: converted here, a null integer would come out as 0
// instead of \N. Only the default branch escapes, since numbers, dates, booleans and base64
// contain no backslash, tab or line end.
QString TextoDoValor(const QVariant& v, TFieldType tipo) {
    switch (tipo) {
    case TFieldType::ftInteger:
        return QString::number(v.toInt());
    case TFieldType::ftLargeint:
        return QString::number(v.toLongLong());
    case TFieldType::ftFloat:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case TFieldType::ftDate:
        return v.toDate().toString(Qt::ISODate);
    case TFieldType::ftTime:
        return v.toTime().toString(FORMATO_HORA);
    case TFieldType::ftDateTime: {
        const QDateTime dh = v.toDateTime();
        // Date and time are written apart because Qt's plain ISO form of a date-time drops the
        // milliseconds and may add a zone offset, which the reader would refuse for its length.
        return dh.date().toString(Qt::ISODate) + QLatin1Char('T') + dh.time().toString(FORMATO_HORA);
    }
    case TFieldType::ftBoolean:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case TFieldType::ftBlob:
        return QString::fromLatin1(v.toByteArray().toBase64());
    default:
        return Escapar(v.toString());
    }
}

// The reverse of TextoDoValor for one item of a row; the null marker is recognised by the caller.
// A text that does not fit the field's type raises and is not replaced by a default value.
QVariant ValorDoTexto(QStringView s, const TFieldDef& def, int linha) {
    // Never returns, but is declared to give a QVariant so that it can stand as the other branch
    // of the conditional expressions below. The value quoted is cut to 40 characters, to keep a
    // long blob or text out of the message.
    auto invalido = [&]() -> QVariant {
        Falha(QStringLiteral("valor '%1' inválido para o campo %2 (%3) na linha %4")
                  .arg(s.left(40).toString(), def.Name, NomeTipoCampo(def.DataType))
                  .arg(linha));
    };
    bool ok = false;
    switch (def.DataType) {
    case TFieldType::ftInteger: {
        const int v = s.toInt(&ok);
        return ok ? QVariant(v) : invalido();
    }
    case TFieldType::ftLargeint: {
        const qint64 v = s.toLongLong(&ok);
        return ok ? QVariant(v) : invalido();
    }
    case TFieldType::ftFloat: {
        const double v = s.toDouble(&ok);
        return ok ? QVariant(v) : invalido();
    }
    case TFieldType::ftDate: {
        const QDate d = QDate::fromString(s.toString(), Qt::ISODate);
        // The length test refuses anything after the day, such as "2024-03-05T10:00", even where
        // Qt's ISO parser would let it pass.
        return d.isValid() && s.size() == 10 ? QVariant(d) : invalido();
    }
    case TFieldType::ftTime: {
        const QTime t = QTime::fromString(s.toString(), FORMATO_HORA);
        return t.isValid() ? QVariant(t) : invalido();
    }
    case TFieldType::ftDateTime: {
        // 10 characters of date, the "T" and 12 of time make 23. The size is tested first, so
        // reading position 10 is within the text.
        if (s.size() != 23 || s[10] != QLatin1Char('T')) return invalido();
        const QDate d = QDate::fromString(s.left(10).toString(), Qt::ISODate);
        const QTime t = QTime::fromString(s.mid(11).toString(), FORMATO_HORA);
        return d.isValid() && t.isValid() ? QVariant(QDateTime(d, t)) : invalido();
    }
    case TFieldType::ftBoolean:
        if (s == QLatin1String("0")) return false;
        if (s == QLatin1String("1")) return true;
        return invalido();
    case TFieldType::ftBlob: {
        // Without the abort option Qt skips characters outside the base64 alphabet, and a damaged
        // blob would load as different bytes. A character outside Latin-1 becomes "?" here, which
        // is refused too.
        const auto r = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return r ? QVariant(*r) : invalido();
    }
    default:
        return Desescapar(s, linha);
    }
}

// "campos 3" -> 3; anything else is a malformed packet.
qint64 Contagem(QStringView linha, QLatin1String rotulo, int numero) {
    // The space belongs to the prefix: "campos3" is refused, and for "campos 3" the number starts
    // at position 7.
    const QString prefixo = rotulo + QLatin1Char(' ');
    if (!linha.startsWith(prefixo)) Falha(QStringLiteral("esperava '%1' na linha %2").arg(rotulo).arg(numero));
    bool ok = false;
    const qint64 n = linha.mid(prefixo.size()).toLongLong(&ok);
    if (!ok || n < 0) Falha(QStringLiteral("contagem inválida na linha %1").arg(numero));
    return n;
}

}  // namespace

// The field lines and the rows both follow `campos`, so the n-th value belongs to the n-th field
// line although calculated fields are left out. With A, B (calculated) and C, `campos` is {0, 2},
// the header says "campos 2" and each row has two values.
QByteArray PacoteTexto(const TQTVAppDataSet& tabela) {
    // A private copy reads every row in storage order whatever filter or
    // index the table has.
    TQTVAppDataSet copia;
    copia.CopyFrom(tabela);
    std::vector<int> campos;
    for (int i = 0; i < copia.FieldCount(); ++i)
        if (!copia.Fields(i).Calculated()) campos.push_back(i);
    // CarregarPacoteTexto refuses a packet with no fields, so none is produced.
    if (campos.empty()) throw EDatabaseError(QStringLiteral("Não é possível gerar um pacote de uma tabela sem campos"));

    QString s;
    s += QStringLiteral("%1 %2\n").arg(QLatin1String(ASSINATURA_TEXTO)).arg(VERSAO_TEXTO);
    s += QStringLiteral("campos %1\n").arg(campos.size());
    for (int i : campos) {
        const TField& f = copia.Fields(i);
        // An unescaped tab in a name would split this line into more than the three items the
        // reader accepts.
        s += Escapar(f.FieldName()) + QLatin1Char('\t') + QString::number(int(f.DataType())) + QLatin1Char('\t') +
             QString::number(f.Size()) + QLatin1Char('\n');
    }
    const int linhas = copia.RecordCount();
    s += QStringLiteral("registros %1\n").arg(linhas);
    for (int l = 0; l < linhas; ++l) {
        for (size_t k = 0; k < campos.size(); ++k) {
            if (k) s += QLatin1Char('\t');
            const QVariant v = copia.ValorNaLinha(l, campos[k]);
            // Null is tested before conversion, which keeps it apart from an empty text: the first
            // gives \N, the second nothing between the tabs.
            if (!v.isValid() || v.isNull())
                s += QLatin1String("\\N");
            else
                s += TextoDoValor(v, copia.Fields(campos[k]).DataType());
        }
        s += QLatin1Char('\n');
    }
    return s.toUtf8();
}

// Parses the packet from top to bottom into a private table and touches `tabela` only at the end.
// A malformed line, even the last one, therefore never leaves some of the new rows behind: the
// caller gets the whole packet, or a closed, empty table and the exception.
void CarregarPacoteTexto(TQTVAppDataSet& tabela, const QByteArray& pacote) {
    TQTVAppDataSet lida;
    try {
        QString texto = QString::fromUtf8(pacote);
        // The writer ends the last line too, so a missing line feed shows that the packet was cut.
        // It is then removed, because splitting "a\nb\n" would give a third, empty line.
        if (!texto.endsWith(QLatin1Char('\n'))) Falha(QStringLiteral("o texto termina no meio de uma linha"));
        texto.chop(1);
        // The lines are views into `texto`, not copies, so `texto` must stay alive and unchanged
        // until the last row has been read.
        const QList<QStringView> linhas = QStringView(texto).split(QLatin1Char('\n'));
        int atual = 0;
        // Hands out the next line and moves on, so afterwards `atual` is both the number of that
        // line counted from 1, as the field and row errors quote it, and the count of lines
        // already used.
        auto proxima = [&](const char* oque) -> QStringView {
            if (atual >= linhas.size()) Falha(QStringLiteral("o texto termina antes de %1").arg(QLatin1String(oque)));
            return linhas[atual++];
        };

        const QStringView cabecalho = proxima("o cabeçalho");
        const QString assinatura = QLatin1String(ASSINATURA_TEXTO) + QLatin1Char(' ');
        if (!cabecalho.startsWith(assinatura)) Falha(QStringLiteral("assinatura não reconhecida"));
        bool ok = false;
        const int versao = cabecalho.mid(assinatura.size()).toInt(&ok);
        // The range starts at 1, so raising VERSAO_TEXTO lets older packets through; the code
        // below must then still read them.
        if (!ok || versao < 1 || versao > VERSAO_TEXTO)
            Falha(QStringLiteral("versão '%1' não suportada (esta versão lê a versão %2)")
                      .arg(cabecalho.mid(assinatura.size()).toString())
                      .arg(VERSAO_TEXTO));

        const qint64 numCampos = Contagem(proxima("o número de campos"), QLatin1String("campos"), atual);
        if (numCampos == 0) Falha(QStringLiteral("a tabela não tem campos"));
        // Checks the announced count against the lines left before any field is read: with 5 lines
        // in all and 2 used, "campos 4" is refused at once.
        if (numCampos > linhas.size() - atual)
            Falha(QStringLiteral("%1 campos anunciados, o texto não os tem").arg(numCampos));
        QVector<TFieldDef> defs;
        for (qint64 i = 0; i < numCampos; ++i) {
            const QStringView linha = proxima("os campos");
            const QList<QStringView> partes = linha.split(QLatin1Char('\t'));
            if (partes.size() != 3) Falha(QStringLiteral("definição de campo malformada na linha %1").arg(atual));
            TFieldDef def;
            def.Name = Desescapar(partes[0], atual);
            const int tipo = partes[1].toInt(&ok);
            // The range is checked before the cast, which would otherwise accept any number as a
            // type. ftBlob is the upper bound: a type numbered above it is refused until this test
            // changes.
            if (!ok || tipo < 1 || tipo > int(TFieldType::ftBlob))
                Falha(QStringLiteral("tipo '%1' desconhecido na linha %2").arg(partes[1].toString()).arg(atual));
            def.DataType = TFieldType(tipo);
            def.Size = partes[2].toInt(&ok);
            if (!ok || def.Size < 0) Falha(QStringLiteral("tamanho inválido na linha %1").arg(atual));
            if (def.Name.trimmed().isEmpty()) Falha(QStringLiteral("campo sem nome na linha %1").arg(atual));
            if (lida.FindField(def.Name)) Falha(QStringLiteral("campo '%1' repetido").arg(def.Name));
            lida.AddField(def);
            defs << def;
        }

        const qint64 numLinhas = Contagem(proxima("o número de registros"), QLatin1String("registros"), atual);
        // The match must be exact, so both missing rows and extra lines are refused. A packet of 2
        // fields and 3 rows has 8 lines; 5 are used by now, and 8 - 5 leaves the 3 announced.
        if (numLinhas != linhas.size() - atual)
            Falha(QStringLiteral("%1 registros anunciados, %2 recebidos").arg(numLinhas).arg(linhas.size() - atual));
        // One buffer serves all rows. Each row is first checked to have as many items as there are
        // fields, so every position is overwritten and no value of the previous row remains.
        QVector<QVariant> valores(defs.size());
        for (qint64 l = 0; l < numLinhas; ++l) {
            const QStringView linha = proxima("os registros");
            // An empty line still splits into one empty item, so in a table with a single text
            // field it is a valid row holding an empty text.
            const QList<QStringView> partes = linha.split(QLatin1Char('\t'));
            if (partes.size() != defs.size())
                Falha(QStringLiteral("registro com %1 valores para %2 campos na linha %3")
                          .arg(partes.size())
                          .arg(defs.size())
                          .arg(atual));
            // The null marker is compared with the raw item, before unescaping; afterwards a text
            // that really reads \N would look the same.
            for (int c = 0; c < defs.size(); ++c)
                valores[c] = partes[c] == QLatin1String("\\N") ? QVariant() : ValorDoTexto(partes[c], defs[c], atual);
            lida.AppendRecord(valores);
        }
    } catch (...) {
        tabela.Close();
        tabela.EmptyDataSet();
        throw;
    }
    tabela.CopyFrom(lida);
    tabela.First();
}
