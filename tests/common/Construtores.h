#pragma once
// Small builders of the rows a test's fixture needs: a representative, a
// customer, a batch of a load, an order carried by a batch with its items,
// a settlement entry, a returned product, goods. Each is one committed insert
// with its values as parameters, so a test describes its load in a few lines
// and reads as the clerk's story it checks.

#include "Comando.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class TVexoIBDatabase;

// A batch of a load (a row of lotes_mestre); what a test does not set stays
// as a fresh open batch has it.
struct TLoteTeste {
    int numero = 0;
    int carregamento = 0;
    QString status = QStringLiteral("PREST");  // "BAIXADO": fechado "SIM"
    int vendedor = 0;                          // 0: none
    QDate saida;
    QDate chegada;
    QDate fechamento;
    QString veiculo;
    QString motorista;
    double totalPedidos = 0;
    double valeViagem = 0;
    double litros = 0;
};

// An item of an order (a row of pedidos_produtos).
struct TItemTeste {
    int pedido = 0;
    int quantidade = 1;
    double unitario = 0;
    QString tipoPagamento = QStringLiteral("1");  // null QString: no type
    double original = 0;
    double comissao = 0;
    double adicional = 0;
    int produto = 1;
    int sequencia = 1;
};

// A settlement entry (a row of lotes_prest); pedido 0 is an entry of the
// whole load. A null text (QString()) is stored as null.
struct TLancamentoTeste {
    int lote = 0;
    int pedido = 0;
    double valor = 0;
    QString tipo = QStringLiteral("DINHEIRO");
    QString escopo = QStringLiteral("P");
    QDate vencimento;
    QString documento;
    QString status = QStringLiteral("PREST");
    // Where the value goes and how it was recorded; null is stored as null.
    QString destino;
    QString descricao;
    QString centroCusto;
    QString nominal;
    QString agencia;
    QString conta;
    QString nomeBanco;
};

// A returned product (a row of lotes_devolucoes) with the order line it was
// recorded against; sequencia 0 is stored as null.
struct TDevolucaoTeste {
    int lote = 0;
    int pedido = 0;
    int produto = 1;
    int sequencia = 1;
    int quantidade = 1;
    double unitario = 0;
    QString tipo = QStringLiteral("NORMAL");
    QString voltarEstoque = QStringLiteral("SIM");
};

// A product (a row of produtos); its stock moves on itself unless
// `referencia` names another product.
struct TProdutoTeste {
    int codigo = 1;
    QString nome = QStringLiteral("PRODUTO");
    double custoSaida = 0;
    double despesa = 0;
    double comissao = 0;
    double estoque = 0;
    int referencia = 0;  // 0: the product itself
};

// An entry type of the support database (a row of tipos_prest).
struct TTipoPrestTeste {
    QString descricao;
    QString escopo = QStringLiteral("P");
    QString destino;
    QString descricaoPadrao;
    QString tag1;
    int favorecido = 0;
    QString filialDestino;
};

class TConstrutor {
public:
    explicit TConstrutor(TVexoIBDatabase& db) : cmd_(db) {}

    // Any other statement, committed.
    void Sql(const QString& sql, const QVariantList& valores = {}) { cmd_.Executar(sql, valores); }

    void Vendedor(int codigo, const QString& nome, const QString& ativo = QStringLiteral("SIM"));
    void Cliente(int codigo, const QString& nome, const QString& cpfCnpj);
    void Lote(const TLoteTeste& lote);
    // An open batch of a load, arrived on `chegada` (or with no date).
    void Lote(int numero, int carregamento, const QString& status = QStringLiteral("PREST"), const QDate& chegada = {});
    // An order of a customer and representative; carried by batch `lote` as
    // `tipo` unless `lote` is 0.
    void Pedido(int pedido, int cliente, int vendedor, int lote, const QString& tipo = QStringLiteral("VENDA"));
    void Item(const TItemTeste& item);
    void Lancamento(const TLancamentoTeste& lancamento);
    // A returned product of an order in a batch.
    void Devolucao(int lote, int pedido, int produto, int quantidade, double unitario,
                   const QString& voltarEstoque = QStringLiteral("SIM"),
                   const QString& tipo = QStringLiteral("NORMAL"));
    // Goods a customer handed back in a batch.
    void Mercadoria(int lote, int cliente, const QString& descricao, int quantidade, double unitario);

    void Devolucao(const TDevolucaoTeste& devolucao);
    void Produto(const TProdutoTeste& produto);
    // On the support database.
    void TipoPrest(const TTipoPrestTeste& tipo);
    // A representative with the commission method and telesales flag.
    void Vendedor(int codigo, const QString& nome, const QString& calculo, const QString& televendas);

    TComando& Comando() { return cmd_; }

private:
    TComando cmd_;
};
