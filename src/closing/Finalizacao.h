#pragma once
// Closing a load: the check before the closing window opens, the figures the
// window shows, and the commit with its eleven posting steps. The closing
// window, the command-line tool and the tests all close a load through here.
//
// A closing is one transaction (TOperacaoDinheiro): the batches marked closed, the
// ten posting steps, and the cash rows of a branch's database, which joins
// the same transaction (two-phase commit). It starts by closing the load's
// open batches, which locks them: a second closing of the same load waits a
// bounded time and is refused. Whatever stops it (an error in a step, a lost
// connection, a killed process) leaves the load open with nothing posted;
// the error names the step. The customer memos go after the commit.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "LancamentosEtapas.h"
#include "QTVAppDataSet.h"
#include "VexoIBDatabase.h"

struct TLancamentoCaixa;
struct TMemoRico;
class TComando;
class TOperacaoDinheiro;
class TProgresso;
class TSequenciaCodDH;
class TSessao;

enum class TMarcacaoLotes { Marcados, JaFechados, EmAndamento };

// ---- the load, as the load list shows it ----------------------------------

struct TCargaFinalizacao {
    int Carregamento = 0;
    QString Motorista;
    QDate DataSaida;
    QDate DataChegada;
    double TotalPedidos = 0;
    double ValeViagem = 0;
    double Movimento = 0;
    double Saldo = 0;
    double Litros = 0;
};
// The current row of a table with the fields of the load list.
TCargaFinalizacao CargaDaLista(const TQTVAppDataSet& lista);

// ---- the check before the window opens ------------------------------------

struct TVerificacaoFinalizacao {
    // Not filled: "Preencha os litros de combustíveis", and nothing opens.
    bool LitrosPreenchidos = false;
    // Not empty: a setting the check needs is stored empty; the text says
    // which, and nothing opens.
    QString Recusa;
    bool Permitido = true;           // the limits of the centre hold
    bool MotivoObrigatorio = false;  // the balance is large enough to explain
    bool SomenteVisualizar = false;  // a closed load, shown only
};

// `centro` and `geral` read a setting of the chosen centre ("seg07.data")
// and a general one ("seg05.data") as LerValorCache gives it: an invalid
// value (no cache file) counts as 0, a null or blank one refuses the closing
// (a closed load is still shown), an unknown field raises.
using TLerConfiguracao = std::function<QVariant(const QString&)>;
TVerificacaoFinalizacao VerificarFinalizacao(double saldo, double litros, bool somenteVisualizar,
                                             const TLerConfiguracao& centro, const TLerConfiguracao& geral);
// For a closing (not a view) the load must still have an open batch: a load
// closed since the list was searched is refused, saying so
// (TEXTO_CARREGAMENTO_FECHADO), before anything else is checked.
TVerificacaoFinalizacao VerificarFinalizacao(TSessao& sessao, const TCargaFinalizacao& carga,
                                             bool somenteVisualizar);
extern const char* const TEXTO_CARREGAMENTO_FECHADO;

// A motive must say something: more than 10 characters once the blanks and
// control characters around it are gone.
bool MotivoValido(const QString& texto);
extern const char* const TEXTO_MOTIVO_INVALIDO;  // "Motivo inválido."

// "Carregamento   ...   1.234,56(A)": the label padded so that label and
// amount take 44 characters, then the suffix.
QString FormatarLinha(const QString& rotulo, double valor, const QString& sufixo);

// ---- what the window shows
// ---------------------------------------------------

struct TFigurasFinalizacao {
    QString LMotorista, LDataSaida, LDataChegada;
    QString LTotalPedidos, LValeViagem, LTotalTrocas, LTotalTransf, LTotalCarregamento;
    QString LNormais, LAnteriores, LMercadoria, LDebitos;
    QString LCreditos, LSaldo, LAntecipados, LDinheiro;
    bool SaldoNegativo = false;
};

// The progress of a closing: one bar per group of steps, in the order of the
// window's page "Progresso". A step starts its bar with its number of rows,
// advances it per row and ends it full (Terminar).
enum TBarraFinalizacao {
    BarraDevolucoes,
    BarraMovimento,
    BarraDespesas,
    BarraReceber,
    BarraPagar,
    BarraCustos,
    BarraPedidos,
    BarraComissoes,
    BarraCreditos,
    QuantidadeBarras
};
using TBarrasFinalizacao = std::array<TProgresso*, QuantidadeBarras>;
// The captions of the bars, in order ("Devoluções", ..., "Créditos de
// Clientes").
const QStringList& LegendasBarras();

enum class TFimFinalizacao {
    Finalizado,
    DocumentosPendentes,  // the document check refused; nothing written
    JaFinalizado,         // the load has no open batch left; nothing written
    EmAndamento,          // another user's closing or restoration holds the batches; nothing written
    Simulado,             // a dry run: everything was posted and rolled back
};

// What a dry run posted into one table of one database, read back before the
// rollback: the rows this transaction wrote (inserted or changed).
struct TTabelaSimulada {
    QString Banco;   // the centre's database, or the branch's name
    QString Tabela;  // "caixaempresarial", "custo", ...
    int Linhas = 0;
    double Total = 0;      // the sum of its amount column (0 without one)
    QString ColunaTotal;   // that column, empty when the table has none
    QStringList Detalhes;  // every row, "COLUNA=valor | ...", when asked for
};

struct TResultadoFinalizacao {
    TFimFinalizacao Fim = TFimFinalizacao::Finalizado;
    // The refusal's text, for the refusals.
    QString Mensagem;
    // A dry run's postings, table by table.
    QVector<TTabelaSimulada> Simulacao;
    // Customer memos that could not be written: the path of "ErrosMemo.txt"
    // (empty when every memo was written) and how many failed.
    QString ArquivoErrosMemo;
    int MemosComErro = 0;
};

// A dry run for the clerk: "Simulação: nada foi lançado." and a line per
// table with its rows and total.
QString TextoSimulacao(const QVector<TTabelaSimulada>& tabelas);

extern const char* const TEXTO_JA_FINALIZADO;  // "O carregamento já está finalizado."
extern const char* const TEXTO_EM_ANDAMENTO;   // "O carregamento está sendo finalizado por outro usuário"
extern const char* const TEXTO_NADA_LANCADO;   // "Nada foi lançado; o carregamento continua aberto."
// The head of the document check's refusal; one line per document follows,
// each after a "\r", its columns padded to 8, 20, 20, 10, 10 and 30.
extern const char* const TEXTO_DOCUMENTOS_PENDENTES;

// The seven sums of the result window: the load's rows of the last 15 days.
struct TResumoFinalizacao {
    double Receber = 0, Pagar = 0, Credito = 0, Debito = 0, Custos = 0, Comissoes = 0, Prolabores = 0;
};
TResumoFinalizacao CalcularResumoFinalizacao(TVexoIBDatabase& banco, int carregamento);

// Plain lines added at the end of a customer's memo, which the memo service
// keeps as rich text: a memo in RTF gets one paragraph per line before its
// closing brace; an empty or plain-text memo becomes an RTF document with its
// old lines and the new ones.
void AcrescentarLinhasMemo(TMemoRico& memo, const QStringList& linhas);

// ---- the closing of one load
// --------------------------------------------------

class TFinalizacao {
public:
    explicit TFinalizacao(TSessao& sessao);
    ~TFinalizacao();
    TFinalizacao(const TFinalizacao&) = delete;
    TFinalizacao& operator=(const TFinalizacao&) = delete;

    // PrepararFinalizacao: the load's state, the entry summary, the settings
    // and every figure. `abertos`: the list shows open loads (CStatus 0).
    void PrepararFinalizacao(const TCargaFinalizacao& carga, bool abertos, const TVerificacaoFinalizacao& v);

    const TCargaFinalizacao& Carga() const { return carga_; }
    // The centre's database the closing posts into.
    TVexoIBDatabase& Banco();
    const TFigurasFinalizacao& Figuras() const { return figuras_; }
    // The commit may run: not a view, and the limits hold.
    bool PodeFinalizar() const { return podeFinalizar_; }

    // Set by the pre-check; the window's check box can also require it.
    bool MotivoObrigatorio = false;
    // The motive of this commit; empty when none was asked.
    QString Motivo;

    // One row per group of entries, and the grid's rows per type.
    TQTVAppDataSet CS_Resumo;
    TQTVAppDataSet CS_ResumoVisual;

    // The document check, the marking of the batches and the eleven steps.
    // Errors of a step raise with the step's name in the message, after
    // everything was rolled back. `simular`: a dry run that posts everything
    // in the transaction, reads back what it wrote (every row with
    // `detalhes`) and rolls back; no memo is sent.
    TResultadoFinalizacao FinalizarCarregamento(const TBarrasFinalizacao& barras = {}, bool simular = false,
                                                bool detalhes = false);

    // ---- the parts, in the order the commit runs them -----------------------
    // The refusal's text when an order returned whole has a document; empty
    // when the closing may go on.
    QString VerificarDocumentos();
    // Closes the batches still open, inside the closing's transaction.
    TMarcacaoLotes MarcarLotesFechados();
    void ProcessarDevolucoes(TProgresso* p);
    void LancarReceitasDinheiro(TProgresso* p);
    void LancarDespesas(TProgresso* p);
    void LancarContasReceber(TProgresso* p);
    void LancarContasPagar(TProgresso* p);
    void LancarCustos(TProgresso* p);
    void BaixarPedidos(TProgresso* p);
    void LancarComissoes(TProgresso* p);
    void LancarComissoesTelevendas(TProgresso* p);
    void LancarProlabores(TProgresso* p);
    // Returns the path of "ErrosMemo.txt" when a memo failed, else empty.
    QString GravarMemosClientes(TProgresso* p, int* falhas = nullptr);

    // What the receivables step needs of the settings and the entry types
    // (LancamentosEtapas.h), once PrepararFinalizacao has run; no keys.
    TParametrosReceber ParametrosReceber();
    // What SelecaoCaixa needs for the centre's rows (filial empty) or a
    // branch's, once PrepararFinalizacao has run.
    TParametrosCaixa ParametrosCaixa(const QString& filial = QString());

    // The branch database of cash entries of another branch (the first one a
    // closing meets; further branches get attachments of their own).
    TVexoIBDatabase DB2;

private:
    struct TTipo {
        QString DescricaoPadrao, Tag1, FilialDestino;
        int FavorecidoPadrao = 0;
    };
    const TTipo* Tipo(const QString& descricao) const;
    QString Configuracao(const char* nome) const;
    void CarregarResumo();
    void CalcularTrocasTransferencias();
    void CalcularDevolucoes();
    void CalcularDinheiro();
    // The cash row of the summary's current row as the load's own (its
    // movement, driver, centre, load, date, amount and bank); the step sets
    // what the row is about.
    TLancamentoCaixa LancamentoDoResumo(const QString& origem);
    // The branch's database file as the support database names it; refuses
    // a branch it does not name.
    QString CaminhoFilial(const QString& filial);
    // The branch's database at `caminho`, attached once per closing and
    // joined to its transaction; the transaction to post into it.
    TVexoIBTransaction& ConectarFilial(const QString& filial, const QString& caminho);
    // The closing's transaction on the centre's database.
    TVexoIBTransaction& Tr();
    QVector<TTabelaSimulada> LerSimulacao(bool detalhes);
    // Writes a cash row with the next key; a load restored before may hold
    // it already, and then it is not written again.
    void LancarNoCaixa(TComando& c, TSequenciaCodDH& chaves, TLancamentoCaixa l);

    TSessao& sessao_;
    TOperacaoDinheiro* op_ = nullptr;  // while a commit runs
    bool restaurada_ = false;  // the load was restored before this closing
    std::map<QString, std::unique_ptr<TVexoIBDatabase>> filiais_;
    QHash<QString, QString> nomeFilial_;  // a branch database's path -> the branch
    TCargaFinalizacao carga_;
    TFigurasFinalizacao figuras_;
    bool abertos_ = true;
    bool podeFinalizar_ = false;
    QHash<QString, TTipo> tipos_;
    QString mvPadrao_, ccReceitasDinheiro_, ccDevolucaoPedido_, ccDespCre_, ccDespDeb_, ccComissao_;
};
