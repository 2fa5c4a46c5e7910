#include "Operacao.h"

#include "Comando.h"
#include "Erros.h"
#include "FirebirdApi.h"
#include "LogErro.h"
#include "VexoIBDatabase.h"

#include <QStringList>
#include <QVector>

#include <atomic>
#include <exception>
#include <csignal>
#include <cstdlib>

using namespace Firebird;

namespace {

std::atomic<long long> comandos{0};

long long Variavel(const char* nome) {
    const char* v = std::getenv(nome);
    return v && *v ? std::atoll(v) : 0LL;
}

long long LimiteDeComandos() {
    static const long long limite = Variavel("QTV_PARAR_APOS_COMANDO");
    return limite;
}

long long PausaAposComando() {
    static const long long pausa = Variavel("QTV_PAUSAR_APOS_COMANDO");
    return pausa;
}

}  // namespace

long long TOperacaoDinheiro::ComandosExecutados() {
    return comandos.load();
}

void TOperacaoDinheiro::ComandoExecutado() {
    const long long n = ++comandos;
    const long long limite = LimiteDeComandos();
    if (limite > 0 && n >= limite) std::raise(SIGKILL);
    if (PausaAposComando() == n) std::raise(SIGSTOP);
}

namespace {

// Two databases in multi-tier mode served by the same gateway.
bool MesmoGateway(const TVexoIBDatabase& a, TVexoIBDatabase& b) {
    if (!b.Connected()) b.Open();
    const TVexoMultiTierProps &x = a.VexoMultiTierProps, &y = b.VexoMultiTierProps;
    return x.Active && y.Active && x.URLBase == y.URLBase && x.WebServer == y.WebServer;
}

// Starts a member's transaction: a client transaction in direct mode, a
// transaction of the gateway (its token) in multi-tier mode.
void Iniciar(TVexoIBTransaction& t, TVexoIBDatabase& banco) {
    t.SetDefaultDatabase(&banco);
    if (!banco.Connected()) banco.Open();
    if (banco.VexoMultiTierProps.Active)
        t.StartTransaction();
    else
        t.SetActive(true);
}

}  // namespace

TOperacaoDinheiro::TOperacaoDinheiro(TVexoIBDatabase& banco, bool instantanea) {
    auto t = std::make_unique<TVexoIBTransaction>();
    t->Instantanea = instantanea;
    Iniciar(*t, banco);
    t->operacao_ = this;
    tr_.push_back(std::move(t));
    ativa_ = true;
}

TOperacaoDinheiro::~TOperacaoDinheiro() {
    try {
        Rollback();
    } catch (...) {
        // Nobody to tell while unwinding: what the server did not get as a
        // commit it rolls back when the attachment goes.
    }
}

TVexoIBTransaction& TOperacaoDinheiro::Transacao() {
    return *tr_.front();
}

TVexoIBTransaction& TOperacaoDinheiro::Juntar(TVexoIBDatabase& outro) {
    if (!ativa_) throw EDatabaseError(QStringLiteral("A operação já terminou"));
    for (auto& t : tr_)
        if (t->DefaultDatabase() == &outro) return *t;
    auto t = std::make_unique<TVexoIBTransaction>();
    t->Instantanea = tr_.front()->Instantanea;
    TVexoIBTransaction& primeira = *tr_.front();
    if (!primeira.token_.isEmpty() && MesmoGateway(*primeira.db_, outro)) {
        // Multi-tier mode, both databases behind one gateway: the branch
        // joins the centre's transaction there, which the gateway then
        // commits in two phases.
        t->SetDefaultDatabase(&outro);
        t->IniciarRemota(primeira.token_);
    } else {
        Iniciar(*t, outro);
    }
    t->operacao_ = this;
    tr_.push_back(std::move(t));
    return *tr_.back();
}

void TOperacaoDinheiro::Commit() {
    if (!ativa_) throw EDatabaseError(QStringLiteral("A operação já terminou"));
    QStringList confirmados;
    try {
        // A part that went with its connection (direct mode) is no longer
        // there to commit: nothing is.
        for (auto& m : tr_)
            if (!m->MultiCamadas() && !m->tra_)
                throw EDatabaseError(QStringLiteral("A conexão com %1 foi perdida durante a operação")
                                         .arg(m->DefaultDatabase() ? m->DefaultDatabase()->DatabaseName : QString()));
        // Multi-tier mode: each database's transaction of the gateway ends
        // in turn. A database that joined another's transaction there ends
        // with it (the gateway commits both in two phases); only databases
        // behind different gateways commit one after the other.
        for (auto& t : tr_) {
            if (t->token_.isEmpty() || t->juntada_) continue;
            try {
                t->EncerrarRemota(QStringLiteral("commit"));
            } catch (const EQTVErro& e) {
                if (confirmados.isEmpty()) throw;
                // What committed stays; the rest is rolled back below.
                const QString banco = t->DefaultDatabase() ? t->DefaultDatabase()->DatabaseName : QString();
                const QString mensagem =
                    QStringLiteral("A operação foi gravada em %1, mas a gravação em %2 falhou e lá foi desfeita: %3. "
                                   "Confira os lançamentos de %2 antes de repetir a operação.")
                        .arg(confirmados.join(QStringLiteral(", ")), banco, e.Mensagem());
                try {
                    Rollback();
                } catch (...) {
                    // The gateway rolls back by itself what it did not hear about.
                }
                throw EConfirmacaoParcial(mensagem);
            }
            confirmados << (t->DefaultDatabase() ? t->DefaultDatabase()->DatabaseName : QString());
        }
        // Direct mode: one database, one commit. With more, two phases:
        // every part is prepared (from then on its database keeps it even
        // if this process dies) and only then is any part committed, so a
        // part that cannot commit stops the operation before anything is
        // committed anywhere.
        std::vector<TVexoIBTransaction*> partes;
        for (auto& m : tr_)
            if (m->tra_) partes.push_back(m.get());
        fb::Status st;
        if (partes.size() > 1)
            for (TVexoIBTransaction* parte : partes) parte->tra_->prepare(&st, 0, nullptr);
        for (TVexoIBTransaction* parte : partes) {
            parte->tra_->commit(&st);
            parte->tra_ = nullptr;
        }
    } catch (const EConfirmacaoParcial&) {
        throw;
    } catch (...) {
        Rollback();
        throw;
    }
    Encerrar();
}

void TOperacaoDinheiro::Rollback() {
    if (!ativa_) return;
    std::vector<ITransaction*> partes;
    for (auto& t : tr_)
        if (t->tra_) partes.push_back(t->tra_);
    QVector<TVexoIBTransaction*> remotas;
    for (auto& t : tr_)
        if (!t->token_.isEmpty() && !t->juntada_) remotas << t.get();
    // Every part is ended even when one of them fails; the first failure is
    // what the caller hears about.
    std::exception_ptr erro;
    for (TVexoIBTransaction* t : remotas) {
        try {
            t->EncerrarRemota(QStringLiteral("rollback"));
        } catch (...) {
            if (!erro) erro = std::current_exception();
        }
    }
    Encerrar();
    for (ITransaction* parte : partes) {
        fb::Status st;
        try {
            parte->rollback(&st);
        } catch (...) {
            parte->release();
            if (!erro) erro = std::current_exception();
        }
    }
    if (erro) std::rethrow_exception(erro);
}

void TOperacaoDinheiro::Encerrar() {
    ativa_ = false;
    // The handle is gone (committed, rolled back or released); the member
    // transactions forget it and leave the operation, so that destroying
    // them touches nothing.
    for (auto& t : tr_) {
        t->tra_ = nullptr;
        t->token_.clear();
        t->juntada_ = false;
        t->operacao_ = nullptr;
    }
}

bool ConflitoDeTrava(const EIBError& e) {
    switch (e.CodigoErro()) {
    case isc_deadlock:
    case isc_lock_conflict:
    case isc_update_conflict:
    case isc_lock_timeout:
        return true;
    default:
        return false;
    }
}

int TomarLotesDaCarga(TComando& c, int carregamento, bool fechados, const QString& modulo) {
    try {
        return c.Executar(QStringLiteral("update lotes_mestre set status = status where carregamento = :xcarregamento"
                                         " and status %1 'BAIXADO'")
                              .arg(fechados ? QStringLiteral("=") : QStringLiteral("is distinct from")),
                          {carregamento});
    } catch (const EIBError& e) {
        if (!ConflitoDeTrava(e)) throw;
        GravarLogErro(e.Mensagem(), QLatin1String(e.Classe()), QString(), modulo);
        throw EOperacaoRecusada(
            QStringLiteral("O carregamento %1 está sendo finalizado/restaurado por outro usuário").arg(carregamento));
    }
}
