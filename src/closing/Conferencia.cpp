#include "Conferencia.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <cmath>
#include <map>
#include <memory>

#include "Ambiente.h"
#include "Cache.h"
#include "CamposTabela.h"
#include "Comando.h"
#include "ComissoesFechamento.h"
#include "Erros.h"
#include "FiltroExpressao.h"
#include "Formatacao.h"
#include "LancamentosEtapas.h"
#include "Progresso.h"
#include "Sessao.h"
#include "VexoIBDatabase.h"
#include "VexoIBQuery.h"

namespace {

const QChar SEPARADOR(0x1f);

bool Nulo(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

bool EhDinheiro(TFieldType t) {
    return t == TFieldType::ftFloat;
}
bool EhData(TFieldType t) {
    return t == TFieldType::ftDate || t == TFieldType::ftDateTime;
}
bool EhInteiro(TFieldType t) {
    return t == TFieldType::ftInteger || t == TFieldType::ftLargeint;
}

// An amount in cents. The check sums a load's lines in another order than
// the closing did (over all the loads at once), so an amount that lies on
// half a cent may come out a hair either side of it: a millionth of a cent
// from the half counts as the half, rounded away from zero, as the closing's
// own value rounds.
qint64 Centavos(double v) {
    return std::llround(v * 100.0 + std::copysign(1e-6, v));
}

// A value as a person reads it: amounts to the cent, dates dd/mm/yyyy.
QString Mostrar(const QVariant& v, TFieldType tipo) {
    if (Nulo(v)) return EhDinheiro(tipo) || EhData(tipo) || EhInteiro(tipo) ? QStringLiteral("(nulo)") : QString();
    if (EhDinheiro(tipo)) return FormatarMoeda(double(Centavos(v.toDouble())) / 100.0);
    if (EhData(tipo)) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (EhInteiro(tipo)) return QString::number(v.toLongLong());
    return v.toString();
}

// A value as it is compared, folded into a number: amounts in cents, dates
// by day, whole numbers, texts as they are with a null text empty (the
// writers store an empty text where an entry had none). Rows are paired and
// compared by these numbers.
quint64 Resumo(const QVariant& v, TFieldType tipo) {
    if (Nulo(v)) return EhDinheiro(tipo) || EhData(tipo) || EhInteiro(tipo) ? 0x6e756c6cull : qHash(QString());
    if (EhDinheiro(tipo)) return quint64(Centavos(v.toDouble())) * 0x9E3779B97F4A7C15ull;
    if (EhData(tipo)) return quint64(v.toDate().toJulianDay()) * 0xC2B2AE3D27D4EB4Full;
    if (EhInteiro(tipo)) return quint64(v.toLongLong()) * 0x165667B19E3779F9ull;
    return qHash(v.toString());
}

bool Iguais(const QVariant& a, const QVariant& b, TFieldType tipo) {
    if (EhDinheiro(tipo) || EhData(tipo) || EhInteiro(tipo)) {
        if (Nulo(a) || Nulo(b)) return Nulo(a) && Nulo(b);
        if (EhDinheiro(tipo)) return Centavos(a.toDouble()) == Centavos(b.toDouble());
        if (EhData(tipo)) return a.toDate() == b.toDate();
        return a.toLongLong() == b.toLongLong();
    }
    return (Nulo(a) ? QString() : a.toString()) == (Nulo(b) ? QString() : b.toString());
}

quint64 Misturar(quint64 h, quint64 v) {
    return (h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2))) * 0xFF51AFD7ED558CCDull;
}

struct TLinhaPreparada {
    const TLinhaLivro* Linha = nullptr;
    const quint64* Resumos = nullptr;  // each compared column's Resumo
    quint64 Chave = 0;                 // the load and every compared column
    quint64 Identidade = 0;            // the load and the naming columns
    bool Usada = false;
};

QString DescreverLinha(const TTabelaComparada& t, const TLinhaLivro& l, const QVector<int>& identidade) {
    QStringList partes;
    for (int i : identidade)
        partes << QStringLiteral("%1 %2").arg(t.Colunas.at(i), Mostrar(l.Valores.value(i), t.Tipos.at(i)));
    return partes.join(QStringLiteral(", "));
}

// The row's main amount ("VALOR 150,00"), for a row missing or left over.
QString ValorDaLinha(const TTabelaComparada& t, const TLinhaLivro& l) {
    for (const char* nome : {"VALOR", "VALOR_BRUTO"}) {
        const int i = t.Colunas.indexOf(QLatin1String(nome));
        if (i >= 0) return QStringLiteral("%1 %2").arg(t.Colunas.at(i), Mostrar(l.Valores.value(i), t.Tipos.at(i)));
    }
    return QString();
}

}  // namespace

QString NomeTipoDivergencia(TTipoDivergencia tipo) {
    switch (tipo) {
    case TTipoDivergencia::Faltando:
        return QStringLiteral("faltando");
    case TTipoDivergencia::Sobrando:
        return QStringLiteral("sobrando");
    case TTipoDivergencia::Diferente:
        break;
    }
    return QStringLiteral("diferente");
}

int TResultadoConferencia::Linhas() const {
    int n = 0;
    for (const TCargaConferida& c : Cargas) n += c.Linhas;
    return n;
}

int TResultadoConferencia::Divergencias() const {
    int n = 0;
    for (const TCargaConferida& c : Cargas) n += c.Divergencias.size();
    return n;
}

QString ProblemaDaChave(const QString& coddh, const QString& sufixo) {
    if (coddh.size() != 18 + sufixo.size())
        return QStringLiteral("%1 caracteres em vez de %2").arg(coddh.size()).arg(18 + sufixo.size());
    if (!coddh.endsWith(sufixo))
        return QStringLiteral("termina em \"%1\" em vez de \"%2\"").arg(coddh.right(2), sufixo);
    for (int i = 0; i < 18; ++i)
        if (!coddh.at(i).isDigit()) return QStringLiteral("não é uma data e hora");
    // yyyymmddhhnnsszzz and the weekday digit, read in place: a check of
    // tens of thousands of keys parses no date text.
    auto n = [&coddh](int de, int digitos) {
        int v = 0;
        for (int i = de; i < de + digitos; ++i) v = v * 10 + coddh.at(i).digitValue();
        return v;
    };
    const QDate dia(n(0, 4), n(4, 2), n(6, 2));
    if (!dia.isValid() || n(8, 2) > 23 || n(10, 2) > 59 || n(12, 2) > 59)
        return QStringLiteral("não é uma data e hora");
    // The weekday digit: 1 = Sunday to 7 = Saturday.
    if (coddh.at(17).digitValue() != dia.dayOfWeek() % 7 + 1)
        return QStringLiteral("o dígito do dia da semana não confere");
    return QString();
}

void CompararLinhas(const TTabelaComparada& t, const QVector<TLinhaLivro>& esperadas,
                    const QVector<TLinhaLivro>& encontradas, QMap<int, TCargaConferida>& saida) {
    QVector<int> identidade;
    for (const QString& c : t.Identidade) {
        const int i = t.Colunas.indexOf(c);
        if (i >= 0) identidade << i;
    }
    const int colunas = t.Colunas.size();
    auto tipo = [&t](int c) { return t.Tipos.value(c); };
    // Each value is folded once; rows are then compared by their folded
    // values (exact for amounts, dates and numbers; texts by a 64-bit
    // digest), and only a row that differs is read again for what it shows.
    QVector<quint64> resumosEsp, resumosEnc;
    auto preparar = [&](const QVector<TLinhaLivro>& linhas, QVector<quint64>& resumos) {
        QVector<TLinhaPreparada> p;
        p.reserve(linhas.size());
        resumos.resize(qsizetype(linhas.size()) * colunas);
        quint64* resumo = resumos.data();
        for (const TLinhaLivro& l : linhas) {
            TLinhaPreparada x;
            x.Linha = &l;
            x.Resumos = resumo;
            quint64 chave = quint64(l.Carregamento), id = quint64(l.Carregamento);
            for (int c = 0; c < colunas; ++c) {
                resumo[c] = Resumo(l.Valores.value(c), tipo(c));
                chave = Misturar(chave, resumo[c]);
            }
            for (int c : identidade) id = Misturar(id, resumo[c]);
            x.Chave = chave;
            x.Identidade = id;
            p.append(x);
            resumo += colunas;
        }
        return p;
    };
    auto diferencas = [&](const TLinhaPreparada& a, const TLinhaPreparada& b) {
        int n = a.Linha->Carregamento == b.Linha->Carregamento ? 0 : colunas + 1;
        for (int c = 0; c < colunas && n <= colunas; ++c)
            if (a.Resumos[c] != b.Resumos[c]) ++n;
        return n;
    };
    auto mesmaIdentidade = [&](const TLinhaPreparada& a, const TLinhaPreparada& b) {
        if (a.Linha->Carregamento != b.Linha->Carregamento) return false;
        for (int c : identidade)
            if (a.Resumos[c] != b.Resumos[c]) return false;
        return true;
    };
    QVector<TLinhaPreparada> esp = preparar(esperadas, resumosEsp);
    QVector<TLinhaPreparada> enc = preparar(encontradas, resumosEnc);
    auto carga = [&saida](int numero) -> TCargaConferida& {
        TCargaConferida& c = saida[numero];
        c.Carregamento = numero;
        return c;
    };
    auto divergencia = [&](const TLinhaLivro& l, TTipoDivergencia tipoDiv, const QString& coluna,
                           const QString& esperado, const QString& encontrado) {
        TDivergencia d;
        d.Carregamento = l.Carregamento;
        d.Tabela = t.Tabela;
        d.Tipo = tipoDiv;
        d.Coluna = coluna;
        d.Esperado = esperado;
        d.Encontrado = encontrado;
        d.Linha = DescreverLinha(t, l, identidade);
        carga(l.Carregamento).Divergencias.append(d);
    };

    // Rows equal in every column pair off first, each found row once.
    QHash<quint64, QVector<int>> porChave, porIdentidade;
    porChave.reserve(enc.size());
    for (int i = 0; i < enc.size(); ++i) porChave[enc[i].Chave].append(i);
    QVector<int> sobra;
    for (int i = 0; i < esp.size(); ++i) {
        carga(esp[i].Linha->Carregamento).Linhas++;
        bool achou = false;
        auto it = porChave.find(esp[i].Chave);
        if (it != porChave.end())
            for (int k = it->size() - 1; k >= 0 && !achou; --k) {
                const int j = it->at(k);
                if (diferencas(esp[i], enc[j]) != 0) continue;
                enc[j].Usada = true;
                it->remove(k);
                achou = true;
            }
        if (!achou) sobra << i;
    }
    for (int i = 0; i < enc.size(); ++i)
        if (!enc[i].Usada) porIdentidade[enc[i].Identidade].append(i);
    // An expected row left over and a found one that name the same row are
    // that row with other values: the closest one, column by column.
    for (int i : sobra) {
        const TLinhaPreparada& e = esp[i];
        int melhor = -1, menos = 1 << 30;
        for (int j : porIdentidade.value(e.Identidade)) {
            if (enc[j].Usada || !mesmaIdentidade(e, enc[j])) continue;
            const int n = diferencas(e, enc[j]);
            if (n < menos) {
                menos = n;
                melhor = j;
            }
        }
        if (melhor < 0) {
            divergencia(*e.Linha, TTipoDivergencia::Faltando, QString(), ValorDaLinha(t, *e.Linha), QString());
            continue;
        }
        enc[melhor].Usada = true;
        for (int c = 0; c < colunas; ++c)
            if (!Iguais(e.Linha->Valores.value(c), enc[melhor].Linha->Valores.value(c), tipo(c)))
                divergencia(*e.Linha, TTipoDivergencia::Diferente, t.Colunas.at(c),
                            Mostrar(e.Linha->Valores.value(c), tipo(c)),
                            Mostrar(enc[melhor].Linha->Valores.value(c), tipo(c)));
    }
    for (const TLinhaPreparada& f : enc) {
        if (!f.Usada) {
            carga(f.Linha->Carregamento).Linhas++;
            divergencia(*f.Linha, TTipoDivergencia::Sobrando, QString(), QString(), ValorDaLinha(t, *f.Linha));
        }
        if (!t.Sufixo.isEmpty()) {
            const QString problema = ProblemaDaChave(f.Linha->CodDH, t.Sufixo);
            if (!problema.isEmpty())
                divergencia(*f.Linha, TTipoDivergencia::Diferente, QStringLiteral("CODDH"),
                            QStringLiteral("chave de 18 dígitos + \"%1\"").arg(t.Sufixo),
                            QStringLiteral("\"%1\" (%2)").arg(f.Linha->CodDH, problema));
        }
    }
}

// ---- the check ------------------------------------------------------------------

namespace {

// The loads of the check with what a found row is matched by.
struct TCargaLida {
    int Carregamento = 0;
    QDate Fechamento;
    QString MotoristaCurto;
};

// The loads a select covers, as a derived table `l` (carregamento,
// data_fechamento, motorista).
QString TabelaCargas(const TCargasLancamento& cargas, QVariantList& valores) {
    QVariantList v;
    const QString condicao = cargas.Condicao(v);
    valores += v;
    return QStringLiteral("(") + SqlConjuntoCargas(condicao) + QStringLiteral(")");
}

QString Nomear(QString sql) {
    int n = 0;
    QString saida;
    for (const QChar c : sql) {
        if (c == QLatin1Char('?'))
            saida += QStringLiteral(":xq%1").arg(++n);
        else
            saida += c;
    }
    return saida;
}

// The columns of a select of found rows: the key (null for a table
// without one) and the compared columns of the table `c`. `restaurada`:
// the condition of a load restored since, whose rows that the restoration
// keeps carry the date of its first closing, which nothing records: their
// date is not compared.
QString ColunasEncontradas(const TSelectLancamento& s, const QString& restaurada = QString()) {
    QStringList c;
    c << (s.Sufixo.isEmpty() ? QStringLiteral("cast(null as varchar(20))") : QStringLiteral("c.coddh"));
    for (const QString& coluna : s.Colunas)
        c << (coluna == QLatin1String("DATA") && !restaurada.isEmpty()
                  ? QStringLiteral("case when %1 then cast(null as date) else c.data end").arg(restaurada)
                  : QStringLiteral("c.") + coluna.toLower());
    return c.join(QStringLiteral(", "));
}

// The rows of a select: load, key, values; and the types of the columns of
// the values.
QVector<TLinhaLivro> LerLinhas(TComando& c, const QString& sql, const QVariantList& valores, bool comChave,
                               QVector<TFieldType>* tipos = nullptr) {
    TVexoIBQuery& q = c.Abrir(sql, valores);
    const int primeiro = comChave ? 2 : 1;
    if (tipos) {
        tipos->clear();
        for (int i = primeiro; i < q.FieldCount(); ++i) tipos->append(q.Fields(i).DataType());
    }
    QVector<TLinhaLivro> linhas;
    linhas.reserve(q.RecordCount());
    for (q.First(); !q.Eof(); q.Next()) {
        TLinhaLivro l;
        l.Carregamento = q.Fields(0).AsInteger();
        if (comChave) l.CodDH = q.Fields(1).AsString();
        l.Valores.reserve(q.FieldCount() - primeiro);
        for (int i = primeiro; i < q.FieldCount(); ++i) {
            QVariant v = q.Fields(i).Value();
            l.Valores << (EhNulo(v) ? QVariant() : std::move(v));
        }
        linhas.append(std::move(l));
    }
    return linhas;
}

QStringList IdentidadeDaTabela(const QString& tabela) {
    if (tabela == QLatin1String("caixaempresarial"))
        return {QStringLiteral("ORIGEM"), QStringLiteral("DEB_CRE"), QStringLiteral("DESCRICAO")};
    if (tabela == QLatin1String("contas_receber")) return {QStringLiteral("PEDIDO"), QStringLiteral("DOCUMENTO")};
    if (tabela == QLatin1String("custo")) return {QStringLiteral("PEDIDO"), QStringLiteral("PRODUTO")};
    if (tabela == QLatin1String("comissao")) return {QStringLiteral("CODIGO_VENDEDOR"), QStringLiteral("HISTORICO")};
    return {QStringLiteral("CODIGO_FAVORECIDO")};
}

// The found rows of the centre's own database: each load's rows through
// the index on its number. A day compared as "+ 0" keeps the server from
// also walking the index on the day, from each load's closing day on, which
// over a period reads the rows of every later load once per load.
QString SqlEncontradas(const TSelectLancamento& s, const TRegrasLancamento& r, const TCargasLancamento& cargas,
                       QVariantList& v) {
    const QString colunas = ColunasEncontradas(s);
    if (s.Tabela == QLatin1String("caixaempresarial")) {
        // A restored load's cash rows may be its first closing's, which the
        // restoration kept (in the default centre) and the second closing
        // did not write again.
        QString sql = QStringLiteral("select l.carregamento, ") +
                      ColunasEncontradas(s, QStringLiteral("l.restauracoes > 0")) + QStringLiteral(" from ");
        sql += TabelaCargas(cargas, v);
        sql += QStringLiteral(
            " l join caixaempresarial c on c.prest = l.carregamento"
            " where (c.data + 0 >= l.data_fechamento or l.restauracoes > 0) and c.origem in ('DNPREST', 'DSPREST')");
        // The cash anticipated before the closing is the anticipation's row,
        // not the closing's.
        if (const TTipoLancamentoRegra* a = r.TipoAntecipacao()) {
            sql += QStringLiteral(
                " and (coalesce(c.centro_custo, '') <> ? or coalesce(c.movimento, '') <> ?"
                " or coalesce(c.origem, '') <> ?)");
            v << a->Raiz << a->Destino << a->Tag1;
        }
        return sql;
    }
    if (s.Tabela == QLatin1String("contas_receber") || s.Tabela == QLatin1String("custo")) {
        const bool receber = s.Tabela == QLatin1String("contas_receber");
        QString sql = QStringLiteral("select l.carregamento, ") + colunas + QStringLiteral(" from ");
        sql += TabelaCargas(cargas, v);
        sql += receber ? QStringLiteral(
                             " l join contas_receber c on c.prest = l.carregamento"
                             " where c.data_emissao + 0 >= l.data_fechamento")
                       : QStringLiteral(
                             " l join custo c on c.prest = l.carregamento"
                             " where c.referencia + 0 >= l.data_fechamento");
        return sql;
    }
    if (s.Tabela == QLatin1String("comissao")) {
        // The load's own rows, and the reversals of its returns, written
        // against the return's batch.
        QString sql = QStringLiteral("select l.carregamento, ") + colunas + QStringLiteral(" from ");
        sql += TabelaCargas(cargas, v);
        // A reversal names the return's batch, not the load: one whose batch
        // number is also another load's number (with the same driver) is
        // not that load's.
        sql += QStringLiteral(
            " l join comissao c on c.lote = l.carregamento where c.motorista = l.motorista"
            " and c.historico is distinct from 'EST: PRODUTOS/PEDIDOS DEVOLVIDOS POR DEVOLUCAO ANTERIOR'"
            " union all select lm.carregamento, ");
        sql += ColunasEncontradas(s, QStringLiteral("coalesce(lm.restauracoes, 0) > 0"));
        sql += QStringLiteral(" from lotes_mestre lm join comissao c on c.lote = lm.numero where ");
        QVariantList w;
        sql += cargas.Condicao(w);
        v += w;
        sql += QStringLiteral(
            " and c.motorista = lm.motorista"
            " and c.historico = 'EST: PRODUTOS/PEDIDOS DEVOLVIDOS POR DEVOLUCAO ANTERIOR'");
        return sql;
    }
    QString sql = QStringLiteral("select l.carregamento, ") +
                  ColunasEncontradas(s, QStringLiteral("l.restauracoes > 0")) + QStringLiteral(" from ");
    sql += TabelaCargas(cargas, v);
    sql += QStringLiteral(" l join prolabores c on c.lote = l.carregamento where c.motorista = l.motorista");
    return sql;
}

// A branch's database, connected as the closing connects it.
std::unique_ptr<TVexoIBDatabase> ConectarFilial(TSessao& sessao, const QString& filial) {
    const QString banco = CaminhoDaFilial(sessao, filial);
    auto db = std::make_unique<TVexoIBDatabase>();
    const TVexoIBDatabase& principal = sessao.AIBQTV();
    db->LoginPrompt = false;
    db->SQLDialect = 3;
    db->Params = principal.Params;
    db->UseRegProps = principal.UseRegProps;
    db->VexoMultiTierProps = principal.VexoMultiTierProps;
    db->LockTimeout = principal.LockTimeout;
    db->DatabaseName = banco;
    db->Open();
    return db;
}

// The closing's own select of a step (LancamentosEtapas.h,
// ComissoesFechamento.h) over the set of loads, as the check reads it: the
// load first, then the compared columns by name. `dia`: the column the
// select dates today, which the check reads as the load's closing day (or,
// with `doCaixa`, null for a load restored since).
TSelectLancamento DoConjunto(const QString& etapa, const QString& tabela, const QString& sql, const QStringList& deles,
                             const QVariantList& valores, const char* sufixo, const QStringList& colunas,
                             const char* dia, bool doCaixa = false) {
    TSelectLancamento l;
    l.Etapa = etapa;
    l.Tabela = tabela;
    l.Sufixo = QLatin1String(sufixo);
    l.Colunas = colunas;
    l.ColunaDia = QLatin1String(dia);
    l.DiaDoCaixa = doCaixa;
    QStringList lista{QStringLiteral("e.carregamento")};
    for (const QString& c : colunas) lista << QStringLiteral("e.") + c.toLower();
    l.Sql = QStringLiteral("select %1 from (%2) e (%3)")
                .arg(lista.join(QStringLiteral(", ")), sql, deles.join(QStringLiteral(", ")));
    l.Valores = valores;
    return l;
}

TSelectLancamento DoConjunto(const TSelecaoLancamento& s, const char* sufixo, const QStringList& colunas,
                             const char* dia, bool doCaixa = false) {
    return DoConjunto(s.Etapa, s.Tabela, s.Sql, s.Colunas, s.Valores, sufixo, colunas, dia, doCaixa);
}

const QStringList COLUNAS_RECEBER =
    QStringLiteral(
        "CODIGO_CLIENTE,NOME_CLIENTE,DOCUMENTO,DATA_EMISSAO,VENCIMENTO,VALOR,HISTORICO,PREST,PEDIDO,VENDEDOR,NOME,CD,"
        "TIPO_DOCUMENTO,NOMINAL,CENTRO_CUSTO")
        .split(QLatin1Char(','));
const QStringList COLUNAS_CAIXA = QStringLiteral(
                                      "DATA,DEB_CRE,DESPESA,VALOR,DESCRICAO,MOVIMENTO,ORIGEM,NF,COD_FORNECEDOR,"
                                      "ANTECIPADO,DOCUMENTO,TPPAGTO,FECHADO,CENTRO_CUSTO,PREST,PEDIDO,NOME_BANCO,"
                                      "AGENCIA,CONTA,CD")
                                      .split(QLatin1Char(','));
const QStringList COLUNAS_COMISSAO = QStringLiteral(
                                         "DATA,CODIGO_VENDEDOR,LOTE,HISTORICO,VALOR,CODIGO_CLIENTE,DOCUMENTO,VENDA,"
                                         "MOTORISTA,CENTRO_CUSTO")
                                         .split(QLatin1Char(','));
const QStringList COLUNAS_PROLABORES =
    QStringLiteral("DATA,CODIGO_FAVORECIDO,LOTE,HISTORICO,VALOR,DOCUMENTO,VENDA,MOTORISTA,CENTRO_CUSTO")
        .split(QLatin1Char(','));
const QStringList COLUNAS_CUSTO =
    QStringLiteral(
        "REFERENCIA,CLIENTE,PEDIDO,TIPOPG,QUANT,VALOR_BRUTO,DESPESA,VALOR_LIQUIDO,DIFERENCA_ICMS,PRODUTO,COD_VENDEDOR,"
        "PREST,VAREJO")
        .split(QLatin1Char(','));

// The receivables step's values for the rules: the settings, each type's
// history and favoured customer (read once each), as the closing gives them.
TParametrosReceber ParametrosReceber(TComando& c, const TRegrasLancamento& r) {
    TParametrosReceber p;
    p.Centro = r.Centro;
    p.ChDevolvido = r.CcReceberChDevolvido;
    p.Cheques = r.CcReceberCheques;
    p.Duplicatas = r.CcReceberDuplicatas;
    p.Promissorias = r.CcReceberPromissorias;
    p.Cartoes = r.CcReceberCartoes;
    QHash<int, int> favorecidos;
    for (const TTipoLancamentoRegra& t : r.Tipos) {
        TTipoReceber tr;
        tr.Descricao = t.Descricao;
        tr.Historico = t.DescricaoPadrao.left(60);
        if (t.FavorecidoPadrao > 0) {
            auto f = favorecidos.find(t.FavorecidoPadrao);
            if (f == favorecidos.end())
                f = favorecidos.insert(
                    t.FavorecidoPadrao,
                    c.Inteiro(QStringLiteral("select c.codigo, c.nome_razao from clientes c"
                                             " join tipo_prest_favorecidos f on c.codigo = f.cod_destino"
                                             " where f.codigo = :xfavorecido"),
                              {t.FavorecidoPadrao}));
            tr.Cliente = f.value();
        }
        p.Tipos << tr;
    }
    return p;
}

}  // namespace

QString CaminhoDaFilial(TSessao& sessao, const QString& filial) {
    const QString banco =
        ConsultarTexto(sessao.DBSuporte(), QStringLiteral("select db from filiais_pf where nome = :xnome"), {filial});
    if (banco.trimmed().isEmpty())
        throw EQTVErro(QStringLiteral("Banco de dados da filial \"%1\" não encontrado").arg(filial));
    return CaminhoNoHost(banco);
}

QVector<TSelectLancamento> SelectsEncontrados(TSessao& sessao, const TRegrasLancamento& regras,
                                              const TCargasLancamento& cargas,
                                              const QVector<TSelectLancamento>& esperados) {
    QVector<TSelectLancamento> selects;
    QSet<std::pair<QString, QString>> feitos;
    QDate de = cargas.De, ate = cargas.Ate;
    bool diaLido = cargas.Carregamento <= 0;
    for (const TSelectLancamento& e : esperados) {
        if (feitos.contains(std::make_pair(e.Tabela, e.Filial))) continue;
        feitos.insert(std::make_pair(e.Tabela, e.Filial));
        TSelectLancamento s = e;
        s.Valores.clear();
        if (e.Filial.isEmpty()) {
            s.Sql = Nomear(SqlEncontradas(e, regras, cargas, s.Valores));
        } else {
            // In the branch: the cash rows of the closing days, which the
            // check gives to the load closed that day by their driver.
            if (!diaLido) {
                TComando c(sessao.AIBQTV());
                QVariantList v;
                const QString condicao = cargas.Condicao(v);
                de = ate = c.Abrir(Nomear(QStringLiteral("select max(lm.data_fechamento) from lotes_mestre lm where ") +
                                          condicao),
                                   v)
                               .Fields(0)
                               .AsDate();
                diaLido = true;
            }
            s.Sql = Nomear(QStringLiteral("select 0, ") + ColunasEncontradas(e) +
                           QStringLiteral(" from caixaempresarial c where c.cd = ? and c.prest = 0"
                                          " and c.origem = 'DNPREST' and c.data between ? and ?"));
            s.Valores << e.Filial << de << ate;
        }
        selects << s;
    }
    return selects;
}

QVector<int> CargasFechadas(TSessao& sessao, const TCargasLancamento& cargas) {
    QVariantList v;
    const QString condicao = cargas.Condicao(v);
    TComando c(sessao.AIBQTV());
    TVexoIBQuery& q = c.Abrir(Nomear(QStringLiteral("select distinct lm.carregamento from lotes_mestre lm where ") +
                                     condicao + QStringLiteral(" order by 1")),
                              v);
    QVector<int> n;
    for (q.First(); !q.Eof(); q.Next()) n << q.Fields(0).AsInteger();
    return n;
}

QVector<TSelectLancamento> SelectsEsperados(TSessao& sessao, const TRegrasLancamento& regras,
                                            const TCargasLancamento& cargas) {
    // Each step's select once, over every load of the check: the closing's
    // own select given the loads' condition instead of one load.
    TComando c(sessao.AIBQTV());
    QVariantList valoresCargas;
    const QString condicao = Nomear(cargas.Condicao(valoresCargas));
    QVector<TSelectLancamento> selects;

    // The cash, in the centre's database and each branch's.
    TParametrosCaixa caixa;
    caixa.Centro = regras.Centro;
    caixa.MvPadrao = regras.MvPadrao;
    caixa.CcReceitas = regras.CcReceitasDinheiro;
    caixa.CcDespCre = regras.CcDespCre;
    caixa.CcDespDeb = regras.CcDespDeb;
    for (const TTipoLancamentoRegra& t : regras.Tipos)
        caixa.Tipos << TTipoCaixa{t.Descricao, t.DescricaoPadrao, t.Tag1, t.FilialDestino};
    caixa.CondicaoCargas = condicao;
    caixa.ValoresCargas = valoresCargas;
    const QStringList filiais = FiliaisDosTipos(regras);
    for (int f = -1; f < filiais.size(); ++f) {
        caixa.Filial = f < 0 ? QString() : filiais.at(f);
        const TSelecaoLancamento sc = SelecaoCaixa(caixa);
        TSelectLancamento l;
        l.Etapa = sc.Etapa;
        l.Tabela = sc.Tabela;
        l.Sufixo = QStringLiteral("MV");
        l.Filial = caixa.Filial;
        l.Colunas = COLUNAS_CAIXA;
        l.Sql = sc.Sql;
        l.Valores = sc.Valores;
        selects << l;
    }

    TParametrosReceber receber = ParametrosReceber(c, regras);
    receber.CondicaoCargas = condicao;
    receber.ValoresCargas = valoresCargas;
    selects << DoConjunto(SelecaoReceber(receber), "CR", COLUNAS_RECEBER, "DATA_EMISSAO");
    selects << DoConjunto(SelecaoCustos(0, TMomentoSelecao::Conferencia, condicao, valoresCargas), "", COLUNAS_CUSTO,
                          "REFERENCIA");

    TDadosComissoes comissoes;
    comissoes.Banco = &sessao.AIBQTV();
    comissoes.CcComissao = regras.CcComissao;
    comissoes.TipoValeVendedor = regras.TipoValeVendedor;
    comissoes.CondicaoCargas = condicao;
    comissoes.ValoresCargas = valoresCargas;
    const TSelecaoComissoes sc = SelecaoComissoes(comissoes, false);
    selects << DoConjunto(QStringLiteral("Comissões"), QStringLiteral("comissao"), sc.Sql, sc.Colunas, sc.Valores, "CV",
                          COLUNAS_COMISSAO, "DATA");
    // The host's procedure as it answers now.
    const TSelecaoComissoes tv = SelecaoTelevendas(comissoes, false);
    selects << DoConjunto(QStringLiteral("Comissões de Televendas"), QStringLiteral("comissao"), tv.Sql, tv.Colunas,
                          tv.Valores, "CV", COLUNAS_COMISSAO, "DATA");
    const TSelecaoComissoes vales = SelecaoVales(comissoes);
    selects << DoConjunto(QStringLiteral("Comissões"), QStringLiteral("comissao"), vales.Sql, vales.Colunas,
                          vales.Valores, "CV", COLUNAS_COMISSAO, "DATA");
    // A restoration keeps the fees and the reversals of earlier returns, of
    // their first closing's day.
    if (regras.ComFavorecidos && !regras.Favorecidos.isEmpty()) {
        const TSelecaoComissoes pl = SelecaoProlabores(comissoes, regras.Favorecidos, false);
        selects << DoConjunto(QStringLiteral("Prolabores"), QStringLiteral("prolabores"), pl.Sql, pl.Colunas,
                              pl.Valores, "PL", COLUNAS_PROLABORES, "DATA", true);
    }
    TParametrosEstornos estornos;
    estornos.CcDevolucaoPedido = regras.CcDevolucaoPedido;
    estornos.Momento = TMomentoSelecao::Conferencia;
    estornos.CondicaoCargas = condicao;
    estornos.ValoresCargas = valoresCargas;
    selects << DoConjunto(SelecaoEstornosAnteriores(estornos), "CV", COLUNAS_COMISSAO, "DATA", true);
    return selects;
}

TResultadoConferencia ConferirLancamentos(TSessao& sessao, const TCargasLancamento& cargas, TProgresso* progresso) {
    const TRegrasLancamento regras = TRegrasLancamento::DaSessao(sessao);
    const QVector<TSelectLancamento> selects = SelectsEsperados(sessao, regras, cargas);
    const QVector<TSelectLancamento> lidos = SelectsEncontrados(sessao, regras, cargas, selects);
    TResultadoConferencia r;
    r.Configuracoes = regras.Descricao();
    QMap<int, TCargaConferida> porCarga;

    // The selects of one table and database compare against its rows at once.
    std::map<std::pair<QString, QString>, QVector<const TSelectLancamento*>> grupos;
    QVector<std::pair<QString, QString>> ordem;
    for (const TSelectLancamento& s : selects) {
        const auto chave = std::make_pair(s.Tabela, s.Filial);
        if (!grupos.count(chave)) ordem << chave;
        grupos[chave].append(&s);
    }
    TProgressoEscopo barra(progresso, ordem.size());
    TComando c(sessao.AIBQTV());
    // The loads, once: each with its closing day (its rows' day), and, for
    // the rows of a branch, which carry neither the load nor its number, by
    // closing day and driver.
    QHash<int, QVariant> diaDaCarga, diaDoCaixa;
    QHash<QString, int> cargaNaFilial;
    {
        QVariantList v;
        const QString sql = Nomear(QStringLiteral("select l.carregamento, l.data_fechamento, l.motorista,"
                                                  " l.restauracoes from ") +
                                   TabelaCargas(cargas, v) + QStringLiteral(" l order by 1"));
        TVexoIBQuery& q = c.Abrir(sql, v);
        for (q.First(); !q.Eof(); q.Next()) {
            const int carga = q.Fields(0).AsInteger();
            const QDate dia = q.Fields(1).AsDate();
            porCarga[carga].Carregamento = carga;
            diaDaCarga.insert(carga, dia);
            diaDoCaixa.insert(carga, q.Fields(3).AsInteger() > 0 ? QVariant() : QVariant(dia));
            const QString chave = dia.toString(Qt::ISODate) + SEPARADOR + q.Fields(2).AsString().left(15);
            if (!cargaNaFilial.contains(chave)) cargaNaFilial.insert(chave, carga);
        }
    }

    for (const auto& chave : ordem) {
        const QVector<const TSelectLancamento*>& lista = grupos[chave];
        const TSelectLancamento& primeiro = *lista.first();
        QVector<TLinhaLivro> esperadas;
        for (const TSelectLancamento* s : lista) {
            const int antes = esperadas.size();
            esperadas += LerLinhas(c, s->Sql, s->Valores, false);
            const int coluna = s->ColunaDia.isEmpty() ? -1 : s->Colunas.indexOf(s->ColunaDia);
            if (coluna < 0) continue;
            const QHash<int, QVariant>& dias = s->DiaDoCaixa ? diaDoCaixa : diaDaCarga;
            for (int i = antes; i < esperadas.size(); ++i)
                esperadas[i].Valores[coluna] = dias.value(esperadas[i].Carregamento);
        }

        TTabelaComparada t;
        t.Tabela = primeiro.Filial.isEmpty() ? primeiro.Tabela
                                             : QStringLiteral("%1 (%2)").arg(primeiro.Tabela, primeiro.Filial);
        t.Sufixo = primeiro.Sufixo;
        t.Colunas = primeiro.Colunas;
        t.Identidade = IdentidadeDaTabela(primeiro.Tabela);
        const TSelectLancamento* lido = nullptr;
        for (const TSelectLancamento& l : lidos)
            if (l.Tabela == primeiro.Tabela && l.Filial == primeiro.Filial) lido = &l;
        QVector<TLinhaLivro> encontradas;
        if (primeiro.Filial.isEmpty()) {
            encontradas = LerLinhas(c, lido->Sql, lido->Valores, true, &t.Tipos);
        } else {
            // A branch the support database does not know can hold nothing
            // of these loads unless one posted into it, which a closing
            // cannot have done.
            std::unique_ptr<TVexoIBDatabase> filial;
            try {
                filial = ConectarFilial(sessao, primeiro.Filial);
            } catch (const EQTVErro&) {
                if (!esperadas.isEmpty()) throw;
                barra.Avancar();
                continue;
            }
            TComando cf(*filial);
            QVector<TLinhaLivro> todas = LerLinhas(cf, lido->Sql, lido->Valores, true, &t.Tipos);
            const int colData = primeiro.Colunas.indexOf(QStringLiteral("DATA"));
            const int colDocumento = primeiro.Colunas.indexOf(QStringLiteral("DOCUMENTO"));
            for (TLinhaLivro& l : todas) {
                const QString chaveCarga = l.Valores.value(colData).toDate().toString(Qt::ISODate) + SEPARADOR +
                                           l.Valores.value(colDocumento).toString();
                const auto it = cargaNaFilial.constFind(chaveCarga);
                if (it == cargaNaFilial.cend()) continue;
                l.Carregamento = it.value();
                encontradas.append(l);
            }
        }
        CompararLinhas(t, esperadas, encontradas, porCarga);
        barra.Avancar();
    }
    for (auto it = porCarga.cbegin(); it != porCarga.cend(); ++it) r.Cargas.append(it.value());
    return r;
}

// ---- texts ---------------------------------------------------------------------

QString TextoCarga(const TCargaConferida& c) {
    return QStringLiteral("%1: %2 %3, %4 %5")
        .arg(c.Carregamento)
        .arg(c.Linhas)
        .arg(c.Linhas == 1 ? QStringLiteral("linha conferida") : QStringLiteral("linhas conferidas"))
        .arg(c.Divergencias.size())
        .arg(c.Divergencias.size() == 1 ? QStringLiteral("divergência") : QStringLiteral("divergências"));
}

QString TextoDivergencia(const TDivergencia& d) {
    QString t = QStringLiteral("  %1: %2 (%3)").arg(d.Tabela, NomeTipoDivergencia(d.Tipo), d.Linha);
    if (d.Tipo == TTipoDivergencia::Diferente)
        t += QStringLiteral(" %1: esperado %2, encontrado %3").arg(d.Coluna, d.Esperado, d.Encontrado);
    else if (d.Tipo == TTipoDivergencia::Faltando && !d.Esperado.isEmpty())
        t += QStringLiteral(" ") + d.Esperado;
    else if (d.Tipo == TTipoDivergencia::Sobrando && !d.Encontrado.isEmpty())
        t += QStringLiteral(" ") + d.Encontrado;
    return t;
}

QString TextoTotais(const TResultadoConferencia& r) {
    const int n = r.Cargas.size(), l = r.Linhas(), d = r.Divergencias();
    return QStringLiteral("Total: %1 %2, %3 %4, %5 %6")
        .arg(n)
        .arg(n == 1 ? QStringLiteral("carregamento") : QStringLiteral("carregamentos"))
        .arg(l)
        .arg(l == 1 ? QStringLiteral("linha conferida") : QStringLiteral("linhas conferidas"))
        .arg(d)
        .arg(d == 1 ? QStringLiteral("divergência") : QStringLiteral("divergências"));
}

QStringList TextoLimites(const TResultadoConferencia& r) {
    QStringList l{
        QStringLiteral("Limites da conferência:"),
        QStringLiteral("- configurações, centros de custo, tipos de lançamento e percentuais de prolabore são lidos "
                       "como estão agora, não como estavam no fechamento;"),
        QStringLiteral("- as comissões de televendas são comparadas com o que o procedimento do banco "
                       "(p_vend_com_televendas) devolve agora;"),
        QStringLiteral("- chaves (CODDH), data e hora de gravação e usuário não são comparados; a forma e o "
                       "sufixo de cada chave são conferidos;"),
        QStringLiteral("- nas contas a receber, baixa, valor baixado, juros, perda, cobrança e estorno de comissão "
                       "são do ERP e não são comparados;"),
        QStringLiteral("- os custos supõem que nenhum pedido estava baixado antes do fechamento;"),
        QStringLiteral("- num carregamento restaurado, a data do caixa, dos prolabores e dos estornos de devolução "
                       "anterior, que a restauração pode manter do primeiro fechamento, não é comparada;"),
        QStringLiteral("- no caixa de uma filial, as linhas são atribuídas ao carregamento fechado no mesmo dia "
                       "pelo mesmo motorista."),
        QStringLiteral("Configurações usadas:")};
    for (const QString& c : r.Configuracoes) l << QStringLiteral("  ") + c;
    return l;
}

void DefinirCamposConferencia(TQTVAppDataSet& t) {
    CriarTabela(t, {{"CARREGAMENTO", TFieldType::ftInteger, 0, "Carreg."},
                    {"TABELA", TFieldType::ftString, 60, "Tabela"},
                    {"TIPO", TFieldType::ftString, 10, "Tipo"},
                    {"COLUNA", TFieldType::ftString, 30, "Coluna"},
                    {"ESPERADO", TFieldType::ftString, 120, "Esperado"},
                    {"ENCONTRADO", TFieldType::ftString, 120, "Encontrado"},
                    {"LINHA", TFieldType::ftString, 250, "Linha"}});
}

void PreencherConferencia(const TResultadoConferencia& r, TQTVAppDataSet& t, bool comCargasSemDivergencia) {
    t.EmptyDataSet();
    for (const TCargaConferida& c : r.Cargas) {
        if (c.Divergencias.isEmpty()) {
            if (comCargasSemDivergencia)
                t.AppendRecord({c.Carregamento, QString(), QStringLiteral("ok"), QString(), QString(), QString(),
                                TextoCarga(c).section(QStringLiteral(": "), 1)});
            continue;
        }
        for (const TDivergencia& d : c.Divergencias)
            t.AppendRecord({d.Carregamento, d.Tabela, NomeTipoDivergencia(d.Tipo), d.Coluna, d.Esperado, d.Encontrado,
                            d.Linha.left(250)});
    }
    t.First();
}
