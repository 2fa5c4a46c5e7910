#pragma once
// What the closing tests share: a host directory with the cache files the
// closing reads (server date, general and centre settings, entry types, fee
// beneficiaries), a session on fresh copies of the databases, the builders,
// and ledger rows read back as text so a test compares them with values it
// worked out by hand.

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <map>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& texto, std::ostream* saida) {
    *saida << '"' << texto.toStdString() << '"';
}

#include "Construtores.h"
#include "Finalizacao.h"
#include "FixtureBanco.h"
#include "HostDeTeste.h"
#include "Progresso.h"
#include "Sessao.h"

// Records what a step did to its bar.
class TBarraGravada : public TProgresso {
public:
    void Iniciar(int total, const QString&) override {
        maximo = total;
        posicao = 0;
    }
    void Avancar(int passos) override { posicao += passos; }
    void Terminar() override {
        terminou = true;
        posicao = maximo;
    }
    int maximo = -1;
    int posicao = 0;
    bool terminou = false;
};

class TesteFinalizacaoBase : public BancoDeTeste {
protected:
    void SetUp() override;
    void TearDown() override;

    // General settings over the defaults (name -> value; an invalid QVariant
    // drops the column).
    void EscreverConfiguracoes(const std::map<QString, QVariant>& mudancas = {});
    // The fee beneficiaries: code and percentage.
    void EscreverFavorecidos(const QVector<std::pair<int, double>>& favorecidos);
    // The entry types of the support database and their cache.
    void Tipos(const QVector<TTipoPrestTeste>& tipos);
    // The demo's entry types that the tests use.
    void TiposPadrao();

    // A batch of load `carga` for representative `vendedor`, open, arrived
    // yesterday, with litres.
    void Lote(int numero, int carga, int vendedor, const QString& motorista = QStringLiteral("JOÃO DA SILVA SAURO"));
    // An order of one line, carried by `lote` as `tipo`.
    void PedidoSimples(int pedido, int cliente, int vendedor, int lote, int produto, int quantidade, double unitario,
                       const QString& tipo = QStringLiteral("VENDA"));
    // An entry of an order.
    void Lancamento(int lote, int pedido, const QString& tipo, double valor, const QString& destino,
                    const QString& centroCusto = QString(), const QString& conta = QString());

    // The entry types, representative 5 (ANA VENDE), customer 1 (MERCADO A)
    // and a default product: what a load of one order needs.
    void CadastroMinimo();
    // Load 10, which touches every step of a closing: a return to stock, cash
    // for the centre and for branch "CD NORTE" (its database in filiais_pf
    // is the caller's), an expense, a cheque, sales for commissions and fees,
    // and two anticipations.
    void CargaDeTodosOsPassos();
    // The anticipation's entry type ("ANTECIPACAO", scope "A", cash).
    static TTipoPrestTeste TipoAntecipacao();
    // Lets go of both databases (builders and session) and takes them back,
    // for a case that hands them to another process or reconnects them.
    void Desligar();
    void Religar();

    // The load as the load list gives it.
    TCargaFinalizacao Carga(int carga, const QString& status = QStringLiteral("PREST"));
    // Prepares and commits a closing of an open load; its result.
    TResultadoFinalizacao Fechar(int carga, TBarrasFinalizacao barras = {});

    // The rows of a select, each as its values joined by " | ": amounts with
    // two decimals, dates as dd/mm/yyyy, null as "null".
    QStringList Linhas(const QString& sql, const QVariantList& valores = {});
    int Inteiro(const QString& sql, const QVariantList& valores = {});
    // Everything a closing can change, table by table, without the columns
    // that differ from one closing to the next (keys, times): the ledgers,
    // the stock, the orders and their lines, the batches.
    QList<QStringList> Livros();
    static QStringList ConsultasLivros();
    // The books, the load's settlement entries (which the cancellation of an
    // anticipation deletes) and, last, the cash book of the branch database
    // `filial`: what a killed money operation must leave as it was.
    QList<QStringList> LivrosComFilial(const QString& filial);

    QString HostDir() const { return hostDir_; }
    QString Hoje() const { return hoje_.toString(QStringLiteral("dd/MM/yyyy")); }

    QDate hoje_ = QDate::currentDate();
    QString hostDir_;
    std::unique_ptr<THostDeTeste> host_;
    TSessao sessao_;
    std::unique_ptr<TConstrutor> rows_;
    std::unique_ptr<TConstrutor> suporte_;
};
