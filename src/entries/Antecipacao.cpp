#include "Operacao.h"
#include "Antecipacao.h"

#include "Ambiente.h"
#include "ArquivoIni.h"
#include "Cache.h"
#include "CamposTabela.h"
#include "Comando.h"
#include "Lancamentos.h"
#include "Livros.h"
#include "LogErro.h"
#include "QTVAppDataSet.h"
#include "RelatoriosCarga.h"
#include "Sessao.h"
#include "VexoIBQuery.h"

#include <QDateTime>
#include <QVariantList>

namespace {

// Anticipated cash goes in and out of open loads only. The operation takes
// the load's open batches first: a closing or a restoration of the same load
// running meanwhile holds them, and this operation then refuses instead of
// posting beside it; one that comes after a closing finds no open batch.
void TomarLotesAbertos(TComando& c, int carregamento) {
    if (TomarLotesDaCarga(c, carregamento, false, QStringLiteral("Antecipacao")) == 0)
        throw EOperacaoRecusada(QStringLiteral("O carregamento já está finalizado."));
}

// The cash book keeps the driver's first 15 characters as the document.
QString DocumentoDoMotorista(const QString& motorista) {
    return motorista.left(15);
}

// What the credit and the debit rows share: the type's account, tag and
// cost centre, the load, the driver, the centre and the server date.
TLancamentoCaixa LinhaDeCaixa(TSessao& sessao, const TTipoLancamento& tipo, int carregamento,
                              const QString& motorista) {
    TLancamentoCaixa l;
    l.Despesa = QStringLiteral("NT");
    l.Movimento = tipo.Destino;
    l.Origem = tipo.Tag1;
    l.Documento = DocumentoDoMotorista(motorista);
    l.CentroCusto = tipo.RaizCentroCusto;
    l.Cd = sessao.Centro();
    l.Prest = carregamento;
    l.Data = QDateTime(sessao.DataServidor(), QTime(0, 0));
    return l;
}

}  // namespace

bool AntecipacaoHabilitada(const TArquivoIni& ini) {
    return ini.Booleano(QStringLiteral("General"), QStringLiteral("AntecipacaoReceitas"), false);
}

bool AntecipacaoHabilitada() {
    return AntecipacaoHabilitada(TArquivoIni::Ler(ArquivoConfiguracao()));
}

TTipoLancamento TipoDaAntecipacao() {
    const QStringList nomes = ListarTiposLancamento(QLatin1String(ESCOPO_ANTECIPACAO));
    if (nomes.isEmpty()) return {};
    return LerTipoLancamento(nomes.first()).value_or(TTipoLancamento{});
}

QStringList UsuariosDoBanco(TVexoIBDatabase& host) {
    TComando c(host);
    return UsuariosDoBanco(c.Query());
}

int NumeroDaAntecipacao(TVexoIBDatabase& host, int carregamento) {
    return ConsultarInteiro(host,
                            QStringLiteral("select count(*) from caixaempresarial\n"
                                           "where prest = :xcarregamento and origem = 'DNPREST'"),
                            {carregamento}) +
           1;
}

TRecusa ConferirAntecipacao(double valor, const QString& destinatario) {
    if (!(valor > 0)) return {QStringLiteral("Valor Inválido."), QStringLiteral("EValor")};
    if (destinatario.isEmpty())
        return {QStringLiteral("Destinatário do protocolo inválido."), QStringLiteral("CUsuario")};
    return TRecusa::Nenhuma();
}

QString HistoricoDaAntecipacao(const TTipoLancamento& tipo, int numero) {
    return tipo.DescricaoPadrao.left(70) + QLatin1Char('-') + QString::number(numero);
}

int CodigoDoProtocolo(const QTime& hora) {
    return hora.toString(QStringLiteral("hhmmsszzz")).toInt();
}

void AdicionarAoProtocolo(TQTVAppDataSet& protocolo, int codigo, const QString& nome, const QString& documento,
                          double valor) {
    protocolo.Append();
    protocolo.FieldByName(QStringLiteral("CODIGO")).SetValue(codigo);
    GravarTexto(protocolo.FieldByName(QStringLiteral("NOME")), nome);
    GravarTexto(protocolo.FieldByName(QStringLiteral("DOCUMENTO")), documento);
    protocolo.FieldByName(QStringLiteral("VALOR")).SetValue(valor);
    GravarTexto(protocolo.FieldByName(QStringLiteral("DESTINO")), QString());
    protocolo.Post();
}

void GravarAntecipacao(TSessao& sessao, const TAntecipacao& a) {
    const TTipoLancamento tipo = TipoDaAntecipacao();
    const QString historico = HistoricoDaAntecipacao(tipo, a.Numero);
    const int lote = LoteDaAntecipacao(sessao.AIBQTV(), a.Carregamento);
    const QString centroCusto = NomeDoCentroCusto(sessao.DBSuporte(), tipo.RaizCentroCusto);
    // The credit, the entry and the protocol: all three or none.
    TOperacaoDinheiro op(sessao.AIBQTV());
    TComando c(op.Transacao());
    TomarLotesAbertos(c, a.Carregamento);

    TLancamentoCaixa credito = LinhaDeCaixa(sessao, tipo, a.Carregamento, a.Motorista);
    credito.DebCre = QStringLiteral("CRÉDITO");
    credito.Descricao = historico;
    credito.Valor = a.Valor;
    LancarCaixa(c.Query(), credito);

    GravarLancamentoAntecipado(c.Query(), tipo, lote, a.Valor, sessao.DataServidor(), centroCusto);

    const QString carga = QString::number(a.Carregamento);
    TQTVAppDataSet protocolo;
    protocolo.setObjectName(QStringLiteral("CS_Protocolo"));
    DefinirCamposProtocolo(protocolo);
    AdicionarAoProtocolo(protocolo, CodigoDoProtocolo(a.Hora), historico, QStringLiteral("PREST-") + carga, a.Valor);
    GravarProtocolo(c.Query(), QStringLiteral("ANTECIPACAO DE RECEITAS DO CARREGAMENTO:") + carga, a.Destinatario,
                    QStringLiteral("PREST"), protocolo);
    op.Commit();
}

TCancelamentoAntecipacao CancelarAntecipacoes(TSessao& sessao, int carregamento, const QString& motorista) {
    const TTipoLancamento tipo = TipoDaAntecipacao();
    // The debit must be the sum of exactly the entries deleted, whatever
    // another clerk adds, changes or deletes meanwhile. The entries are
    // locked first; the sum and the delete then take only the row versions
    // this transaction made by locking them (rdb$record_version), so an entry
    // committed by someone else afterwards is in neither, and nobody can
    // change a locked one. That holds in a read-committed transaction too,
    // which is what a transaction of the gateway is; directly it is a
    // snapshot besides, and an entry changed since it began is a conflict
    // that rolls the cancellation back.
    TOperacaoDinheiro op(sessao.AIBQTV(), true);
    TComando c(op.Transacao());
    TomarLotesAbertos(c, carregamento);

    // The load's batches first: the entries are reached by their batch, an
    // index that starts there whatever the statistics say.
    TVexoIBQuery& q =
        c.Abrir(QStringLiteral("select numero from lotes_mestre where carregamento = :xcarregamento"), {carregamento});
    QStringList marcadores;
    QVariantList valores{tipo.Descricao};
    for (q.First(); !q.Eof(); q.Next()) {
        marcadores << QStringLiteral(":xlote%1").arg(valores.size());
        valores << q.Fields(0).AsInteger();
    }

    TCancelamentoAntecipacao r;
    if (!marcadores.isEmpty()) {
        const QString dosLotes = QStringLiteral("from lotes_prest where tipo = :xtipo and lote in (%1)")
                                     .arg(marcadores.join(QStringLiteral(", ")));
        const QString travados = dosLotes + QStringLiteral(" and rdb$record_version = current_transaction");
        // Every row is fetched, so every one is locked. An entry another
        // clerk is changing, or changed since this transaction began, stops
        // the cancellation before it has written anything.
        int lidos = 0;
        try {
            TVexoIBQuery& trava =
                c.Abrir(QStringLiteral("select valor ") + dosLotes + QStringLiteral(" with lock"), valores);
            for (trava.First(); !trava.Eof(); trava.Next()) ++lidos;
        } catch (const EIBError& e) {
            if (!ConflitoDeTrava(e)) throw;
            GravarLogErro(e.Mensagem(), QLatin1String(e.Classe()), QString(), QStringLiteral("Antecipacao"));
            throw EOperacaoRecusada(QStringLiteral("Os lançamentos do carregamento %1 estão sendo alterados por outro"
                                                   " usuário. Nada foi cancelado; tente de novo em instantes.")
                                        .arg(carregamento));
        }
        if (lidos > 0) {
            // The total adds the locked entries' amounts as the database
            // keeps them now; the delete removes those rows and no other.
            TVexoIBQuery& soma = c.Abrir(QStringLiteral("select sum(valor) ") + travados, valores);
            r.Total = soma.Fields(0).IsNull() ? 0.0 : soma.Fields(0).AsFloat();
            r.Lancamentos = ExecutarSQL(c.Query(), QStringLiteral("delete ") + travados, valores);
        }
    }

    TLancamentoCaixa debito = LinhaDeCaixa(sessao, tipo, carregamento, motorista);
    debito.DebCre = QStringLiteral("DÉBITO");
    debito.Descricao = (QStringLiteral("EST:") + tipo.DescricaoPadrao).left(70);
    debito.Valor = r.Total;
    LancarCaixa(c.Query(), debito);
    op.Commit();
    return r;
}
