#pragma once
// Anticipation of receipts: money of a load that reaches the company before
// the load is settled (cash the driver hands in on the way). One anticipation
// is three writes in one transaction: a credit row in the company cash book,
// an entry of scope "A" on the load (so the load's balance counts it) and a
// protocol handing the amount to another user. Cancelling removes every
// anticipation entry of the load and writes one debit row of their total, in
// one transaction that locks the entries before it sums them, so the debit is
// the sum of exactly the entries removed even when another clerk adds one
// meanwhile, directly and through the gateway; the earlier credit rows and
// protocols stay.
//
// Only companies that use it see the two menu items: key
// "AntecipacaoReceitas" of section [General] of QTV.ini.

#include "Recusa.h"
#include "TiposLancamento.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

class TArquivoIni;
class TQTVAppDataSet;
class TSessao;
class TVexoIBDatabase;

// Whether the two menu items show: the key read as the host reads its
// booleans (ValorBooleanoIni); missing or blank, they stay hidden.
bool AntecipacaoHabilitada(const TArquivoIni& ini);
// The same, on QTV.ini of the host directory.
bool AntecipacaoHabilitada();

// The anticipation type: the first type of scope "A" in the type cache. A
// cache without one gives a type whose texts are all empty.
TTipoLancamento TipoDaAntecipacao();

// The users a protocol may go to (the load reports' list of the database's
// grantees), read in a transaction of its own on `host`.
QStringList UsuariosDoBanco(TVexoIBDatabase& host);

// The number of the next anticipation of a load: its cash-book rows of origin
// "DNPREST", plus one.
int NumeroDaAntecipacao(TVexoIBDatabase& host, int carregamento);

// Closing the window with "OK": the amount must be above 0, then a recipient
// must be chosen (EValor, CUsuario take the focus).
TRecusa ConferirAntecipacao(double valor, const QString& destinatario);

// The cash-book description of an anticipation: the first 70 characters of
// the type's default description, "-" and the number.
QString HistoricoDaAntecipacao(const TTipoLancamento& tipo, int numero);

// The protocol item's code: the workstation's time as hhmmsszzz, a number.
int CodigoDoProtocolo(const QTime& hora);

// One item of the protocol item table (the load reports' CS_Protocolo
// structure) with an empty DESTINO; texts longer than their field are cut.
void AdicionarAoProtocolo(TQTVAppDataSet& protocolo, int codigo, const QString& nome, const QString& documento,
                          double valor);

struct TAntecipacao {
    int Carregamento = 0;
    int Numero = 0;  // NumeroDaAntecipacao, as the window showed it
    double Valor = 0;
    QString Destinatario;
    QString Motorista;  // the load's driver; the cash book keeps 15 characters
    QTime Hora;         // the workstation's time, for the protocol item's code
};

// Writes the credit row, the entry (on the load's batch with the largest
// total_pedidos, due on the server date) and the protocol, in that order, on
// the session's host database; the cost centre's name comes from the support
// database. A failure anywhere writes none of the three. A load with no open
// batch left (closed since it was listed), or one being closed or restored
// by another clerk, is refused with EOperacaoRecusada and nothing written.
void GravarAntecipacao(TSessao& sessao, const TAntecipacao& a);

struct TCancelamentoAntecipacao {
    int Lancamentos = 0;  // entries deleted
    double Total = 0;     // their amounts, the debit row's value
};

// Deletes the load's entries of the anticipation type (any scope, any batch
// status) and writes the debit row of their total, 0 included. Refused as
// GravarAntecipacao is when the load has no open batch or is being closed
// or restored.
TCancelamentoAntecipacao CancelarAntecipacoes(TSessao& sessao, int carregamento, const QString& motorista);
