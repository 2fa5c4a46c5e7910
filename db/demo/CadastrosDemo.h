#pragma once
// The fixed catalogues of the demo: entry types, cost centres, bank accounts,
// representatives, drivers, products, the settings that tie them together,
// and the generated customers.

#include <QString>
#include <QVector>

class TSorteio;

namespace Demo {

// Settings of the company, written to the cache and used by the generator so
// that the data follows them (codes of real cost centres and entry types).
namespace Config {
inline const QString CaminhoMemo = QStringLiteral("/var/lib/qtv/memos");
inline constexpr double LimiteMotivo = 50.0;
inline const QString MovimentoBancario = QStringLiteral("BANCO");
inline const QString MvPadraoCarregamento = QStringLiteral("CAIXA");
inline const QString CcReceitasDinheiro = QStringLiteral("1.1.01");
inline const QString CcDevolucaoPedido = QStringLiteral("1.2.02");
inline const QString CcDespCreCarregamento = QStringLiteral("1.2.01");
inline const QString CcDespDebCarregamento = QStringLiteral("2.3.01");
inline const QString CcComissaoVendedor = QStringLiteral("2.2.01");
inline const QString CcReceberChDevolvido = QStringLiteral("1.1.02.03");
inline const QString CcReceberCheques = QStringLiteral("1.1.02");
inline const QString CcReceberDuplicatas = QStringLiteral("1.1.03");
inline const QString CcReceberPromissorias = QStringLiteral("1.1.04");
inline const QString CcReceberCartoes = QStringLiteral("1.1.05");
inline const QString TipoValeVendedor = QStringLiteral("VALE VENDEDOR");
inline constexpr int DiasRestauracao = 5;
inline const QString RaizCentroCustoReceber = QStringLiteral("1.1");
inline constexpr int CodigoTelevendas = 400;
inline constexpr int ClienteFavorecido = 3;  // receives the receivables of "DEPOSITO TERC"
}  // namespace Config

struct TTipoDemo {
    QString descricao, escopo, temDocumento, temVencimento, temNominal, operacao, destino, raiz, descricaoPadrao, tag1;
    int d1 = 0, d2 = 0, favorecido = 0;
    QString filialDestino;
};

struct TCentroCustoDemo {
    QString codigo, descricao, debCre, despesa;
};

struct TContaDemo {
    int codigo;
    QString descricao, numeroBanco, nomeBanco, agencia, conta, ativo;
};

struct TVendedorDemo {
    int codigo;
    QString nome, funcao, ativo, televendas, calculo;
    int supervisor;
    bool levaLote;  // field representative with batches of their own
};

struct TProdutoDemo {
    int codigo;
    QString nome, unidade;
    double preco, custo, despesa, comissao;
    int referencia;
};

struct TClienteDemo {
    int codigo;
    QString nome, cpfCnpj, rgIe, cidade, uf;
};

struct TFavorecidoDemo {
    int codigo;
    double percentual;
    QString nome;
};

const QVector<TTipoDemo>& TiposDemo();
const TTipoDemo& TipoDemo(const QString& descricao);
const QVector<TCentroCustoDemo>& CentrosCustoDemo();
QString DescricaoCentroCusto(const QString& codigo);
const QVector<TContaDemo>& ContasDemo();
const QVector<TVendedorDemo>& VendedoresDemo();
const TVendedorDemo& VendedorDemo(int codigo);
const QStringList& MotoristasDemo();  // the last one is inactive
const QVector<TProdutoDemo>& ProdutosDemo();
const TProdutoDemo& ProdutoDemo(int codigo);
const QVector<TFavorecidoDemo>& FavorecidosDemo();
// Customers 1 to 4 are fixed (1 and 2 share the CNPJ digits with different
// punctuation, 3 is the favoured customer); the rest are drawn.
QVector<TClienteDemo> ClientesDemo(TSorteio& sorteio, int quantidade);

// CPF and CNPJ with valid check digits, punctuated as the host stores them.
QString GerarCpf(TSorteio& sorteio);
QString GerarCnpj(TSorteio& sorteio);

}  // namespace Demo
