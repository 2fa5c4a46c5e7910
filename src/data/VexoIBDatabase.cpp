#include "VexoIBDatabase.h"

#include "Ambiente.h"
#include "ClienteHttp.h"
#include "FirebirdApi.h"
#include "ServidorWeb.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

using namespace Firebird;

struct TVexoIBDatabase::Impl {
    IAttachment* anexo = nullptr;
    bool conectadoRemoto = false;        // multi-tier mode: the gateway accepted us
    std::unique_ptr<TClienteHttp> http;  // the login request's client, made on first use
    quint64 geracao = 0;
    std::vector<TVexoIBTransaction*> transacoes;
};

TVexoIBDatabase::TVexoIBDatabase(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}

TVexoIBDatabase::~TVexoIBDatabase() {
    try {
        SetConnected(false);
    } catch (...) {
        // A failing detach while destroying has nobody to report to; the
        // attachment is released regardless.
    }
    for (TVexoIBTransaction* t : d->transacoes) t->db_ = nullptr;
}

QString TVexoIBDatabase::Param(const QString& nome) const {
    for (const QString& linha : Params) {
        const int igual = linha.indexOf(QLatin1Char('='));
        if (igual < 0) continue;
        if (linha.left(igual).trimmed().compare(nome, Qt::CaseInsensitive) == 0) return linha.mid(igual + 1);
    }
    return QString();
}

QString TVexoIBDatabase::UsuarioConectado() const {
    return Param(QStringLiteral("user_name")).trimmed().toUpper();
}

namespace {

// The attachment's parameters: the credentials of Params, always UTF-8 texts
// and dialect 3, whatever the lines say.
void MontarDpb(fb::Status& st, fb::Xpb& dpb, const TVexoIBDatabase& db) {
    const QByteArray usuario = db.Param(QStringLiteral("user_name")).toUtf8();
    const QByteArray senha = db.Param(QStringLiteral("password")).toUtf8();
    const QByteArray papel = db.Param(QStringLiteral("sql_role_name")).toUtf8();
    if (!usuario.isEmpty()) dpb->insertString(&st, isc_dpb_user_name, usuario.constData());
    if (!senha.isEmpty()) dpb->insertString(&st, isc_dpb_password, senha.constData());
    if (!papel.isEmpty()) dpb->insertString(&st, isc_dpb_sql_role_name, papel.constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
}

}  // namespace

void TVexoIBDatabase::SetConnected(bool conectar) {
    if (conectar == Connected()) return;
    if (!conectar) {
        d->conectadoRemoto = false;
        // Work not committed is rolled back, as closing a window does.
        for (TVexoIBTransaction* t : d->transacoes) t->Descartar();
        if (d->anexo) emit AntesDeDesconectar();
        if (d->anexo) {
            IAttachment* anexo = d->anexo;
            d->anexo = nullptr;
            fb::Status st;
            try {
                anexo->detach(&st);
            } catch (...) {
                anexo->release();
                throw;
            }
        }
        return;
    }

    if (UseRegProps) VexoMultiTierProps.LerConfiguracao(ArquivoConfiguracao());
    if (VexoMultiTierProps.Active) {
        ConectarRemoto();
        return;
    }

    if (DatabaseName.trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("Nome do banco de dados não informado"));
    fb::Status st;
    fb::Xpb dpb(st, IXpbBuilder::DPB);
    MontarDpb(st, dpb, *this);
    fb::Ref<IProvider> provedor(fb::Mestre()->getDispatcher());
    d->anexo = provedor->attachDatabase(&st, DatabaseName.toUtf8().constData(), dpb->getBufferLength(&st),
                                        dpb->getBuffer(&st));
    ++d->geracao;
}

TRespostaHttp TVexoIBDatabase::PostarNoGateway(const QString& operacao, const TCamposFormulario& campos) {
    const TVexoMultiTierProps& p = VexoMultiTierProps;
    if (p.URLBase.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("Endereço do servidor web (URLBase) não configurado em QTV.ini"));
    if (!d->http) d->http = std::make_unique<TClienteHttp>();
    d->http->DefinirProxy(p.UseProxy, p.ProxyHost, p.ProxyPort, p.ProxyUser, p.ProxyPass);
    TEsperaServidorWeb espera(p.ShowWait);
    return d->http->Postar(p.URLBase + QLatin1Char('/') + p.WebServer + QLatin1Char('/') + operacao, campos);
}

void TVexoIBDatabase::ConectarRemoto() {
    // Without validation at connect time the gateway is trusted until the
    // first statement; with it, the login request decides.
    QString resposta = QStringLiteral("true");
    if (AlwaysConnected) {
        const TRespostaHttp r =
            PostarNoGateway(QStringLiteral("login"), {{QStringLiteral("db"), DatabaseName},
                                                      {QStringLiteral("u"), Param(QStringLiteral("user_name"))},
                                                      {QStringLiteral("p"), Param(QStringLiteral("password"))}});
        resposta = QString::fromUtf8(r.Corpo);
        // Not an answer to the question: the gateway failed before deciding,
        // and that is an error of its own, not a refused password.
        if (EhPaginaDeErro(resposta)) throw EDatabaseError(MensagemDaPaginaDeErro(resposta));
        if (r.Status < 200 || r.Status > 299)
            throw EDatabaseError(QStringLiteral("O servidor web respondeu ao login com o código %1").arg(r.Status));
    }
    const QString decisao = resposta.trimmed().toLower();
    d->conectadoRemoto = decisao == QLatin1String("true");
    if (decisao == QLatin1String("false")) {
        // A Qt message box breaks lines at "\n" only.
        const QString texto =
            QStringLiteral("Não foi possível conectar. Usuário/Senha inválidos") + QLatin1Char('\n') + resposta;
        if (!AvisosServidorWeb().MostrarErro) throw EDatabaseError(texto);
        AvisosServidorWeb().MostrarErro(texto);
    }
}

void TVexoIBDatabase::CreateDatabase() {
    SetConnected(false);
    if (DatabaseName.trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("Nome do banco de dados não informado"));
    fb::Status st;
    fb::Xpb dpb(st, IXpbBuilder::DPB);
    MontarDpb(st, dpb, *this);
    dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
    dpb->insertInt(&st, isc_dpb_page_size, 8192);
    fb::Ref<IProvider> provedor(fb::Mestre()->getDispatcher());
    d->anexo = provedor->createDatabase(&st, DatabaseName.toUtf8().constData(), dpb->getBufferLength(&st),
                                        dpb->getBuffer(&st));
    ++d->geracao;
}

quint64 TVexoIBDatabase::Geracao() const {
    return d->geracao;
}

bool TVexoIBDatabase::Connected() const {
    if (VexoMultiTierProps.Active) return d->conectadoRemoto;
    return d->anexo != nullptr;
}

IAttachment* TVexoIBDatabase::Anexo() const {
    if (!d->anexo) throw EDatabaseError(QStringLiteral("Banco de dados não conectado"));
    return d->anexo;
}

void TVexoIBDatabase::ExecutarDireto(const QString& sql) {
    if (!Connected()) Open();
    fb::Status st;
    ITransaction* tra = Anexo()->startTransaction(&st, 0, nullptr);
    try {
        Anexo()->execute(&st, tra, 0, sql.toUtf8().constData(), unsigned(SQLDialect), nullptr, nullptr, nullptr,
                         nullptr);
        tra->commit(&st);
    } catch (...) {
        fb::Status st2;
        try {
            tra->rollback(&st2);
        } catch (...) {
            tra->release();
        }
        throw;
    }
}

void TVexoIBDatabase::Registrar(TVexoIBTransaction* t) {
    if (std::find(d->transacoes.begin(), d->transacoes.end(), t) == d->transacoes.end()) d->transacoes.push_back(t);
}

void TVexoIBDatabase::Desregistrar(TVexoIBTransaction* t) {
    d->transacoes.erase(std::remove(d->transacoes.begin(), d->transacoes.end(), t), d->transacoes.end());
}

// ---------------------------------------------------------------------------

TVexoIBTransaction::TVexoIBTransaction(QObject* parent) : QObject(parent) {}

TVexoIBTransaction::~TVexoIBTransaction() {
    Descartar();
    if (db_) db_->Desregistrar(this);
}

void TVexoIBTransaction::SetDefaultDatabase(TVexoIBDatabase* db) {
    if (db == db_) return;
    if (tra_ || !token_.isEmpty())
        throw EDatabaseError(QStringLiteral("Não é possível trocar o banco de uma transação ativa"));
    if (db_) db_->Desregistrar(this);
    db_ = db;
    if (db_) db_->Registrar(this);
}

bool TVexoIBTransaction::MultiCamadas() const {
    return db_ && db_->VexoMultiTierProps.Active;
}

bool TVexoIBTransaction::Active() const {
    return tra_ != nullptr || !token_.isEmpty();
}

void TVexoIBTransaction::ExigirLivre(const char* acao) const {
    if (operacao_)
        throw EDatabaseError(QStringLiteral("A transação pertence a uma operação em andamento: %1 não é permitido")
                                 .arg(QLatin1String(acao)));
}

void TVexoIBTransaction::SetActive(bool ativo) {
    if (MultiCamadas()) {
        // The gateway commits each statement itself; only a transaction
        // opened on it explicitly is there to roll back.
        if (!ativo && !token_.isEmpty()) {
            ExigirLivre("encerrá-la");
            Rollback();
        }
        return;
    }
    if (!ativo) {
        if (tra_) ExigirLivre("encerrá-la");
        if (tra_) Rollback();
        return;
    }
    if (!db_) throw EDatabaseError(QStringLiteral("Transação sem banco de dados"));
    // An operation's transaction is started by the operation only: once it
    // ended, a statement must not run in a fresh one behind its back.
    if (operacao_ && !tra_ && !MultiCamadas())
        throw EDatabaseError(QStringLiteral("A operação já terminou; o comando não foi executado"));
    if (!db_->Connected()) db_->Open();
    if (MultiCamadas()) return;  // connecting may have switched the mode on
    if (!tra_) StartTransaction();
}

void TVexoIBTransaction::StartTransaction() {
    if (!db_) throw EDatabaseError(QStringLiteral("Transação sem banco de dados"));
    if (MultiCamadas()) {
        IniciarRemota(QString());
        return;
    }
    if (tra_) throw EDatabaseError(QStringLiteral("A transação já está ativa"));
    if (!db_->Connected()) db_->Open();
    fb::Status st;
    fb::Xpb tpb(st, IXpbBuilder::TPB);
    // Read committed with record versions: readers see the last committed
    // version and never wait on writers. Writers wait for a locked row only
    // for LockTimeout seconds, then get Firebird's lock-conflict error.
    tpb->insertTag(&st, SomenteLeitura ? isc_tpb_read : isc_tpb_write);
    if (Instantanea) {
        tpb->insertTag(&st, isc_tpb_concurrency);
    } else {
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
    }
    tpb->insertTag(&st, isc_tpb_wait);
    tpb->insertInt(&st, isc_tpb_lock_timeout, std::max(1, db_->LockTimeout));
    tra_ = db_->Anexo()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
}

void TVexoIBTransaction::IniciarRemota(const QString& juntarA) {
    if (!token_.isEmpty()) throw EDatabaseError(QStringLiteral("A transação já está ativa"));
    if (!db_->Connected()) db_->Open();
    if (!db_->Connected()) throw EDatabaseError(QStringLiteral("Banco de dados não conectado"));
    TCamposFormulario campos{{QStringLiteral("db"), db_->DatabaseName},
                             {QStringLiteral("u"), db_->Param(QStringLiteral("user_name"))},
                             {QStringLiteral("p"), db_->Param(QStringLiteral("password"))}};
    if (!juntarA.isEmpty()) campos.append({QStringLiteral("t"), juntarA});
    const TRespostaHttp r = db_->PostarNoGateway(QStringLiteral("begin"), campos);
    const QString resposta = QString::fromUtf8(r.Corpo);
    if (EhPaginaDeErro(resposta)) throw EDatabaseError(MensagemDaPaginaDeErro(resposta));
    const QString token = resposta.trimmed();
    static const QRegularExpression formato(QStringLiteral("^[0-9a-f]{32}$"));
    if (r.Status < 200 || r.Status > 299 || !formato.match(token).hasMatch())
        throw EDatabaseError(QStringLiteral("O servidor web não abriu a transação (código %1): %2")
                                 .arg(r.Status)
                                 .arg(resposta.left(200)));
    token_ = token;
    // A gateway that does not know joining opened a transaction of its own.
    juntada_ = !juntarA.isEmpty() && token == juntarA;
}

void TVexoIBTransaction::EncerrarRemota(const QString& operacao) {
    const QString token = token_;
    token_.clear();
    if (!db_) return;
    const TRespostaHttp r =
        db_->PostarNoGateway(operacao, {{QStringLiteral("db"), db_->DatabaseName},
                                        {QStringLiteral("u"), db_->Param(QStringLiteral("user_name"))},
                                        {QStringLiteral("p"), db_->Param(QStringLiteral("password"))},
                                        {QStringLiteral("t"), token}});
    const QString resposta = QString::fromUtf8(r.Corpo);
    if (EhPaginaDeErro(resposta)) throw EDatabaseError(MensagemDaPaginaDeErro(resposta));
    if (r.Status < 200 || r.Status > 299 || resposta.trimmed().toLower() != QLatin1String("true"))
        throw EDatabaseError(QStringLiteral("O servidor web respondeu ao %1 com o código %2: %3")
                                 .arg(operacao)
                                 .arg(r.Status)
                                 .arg(resposta.left(200)));
}

void TVexoIBTransaction::Commit() {
    ExigirLivre("confirmá-la");
    if (MultiCamadas()) {
        // Without a transaction of the gateway there is nothing to commit:
        // each statement was committed as it ran.
        if (!token_.isEmpty()) EncerrarRemota(QStringLiteral("commit"));
        return;
    }
    if (!tra_) throw EDatabaseError(QStringLiteral("A transação não está ativa"));
    fb::Status st;
    // On failure the transaction stays open: the next restart rolls it back.
    tra_->commit(&st);
    tra_ = nullptr;
}

void TVexoIBTransaction::Rollback() {
    ExigirLivre("desfazê-la");
    if (MultiCamadas()) {
        if (!token_.isEmpty()) EncerrarRemota(QStringLiteral("rollback"));
        return;
    }
    if (!tra_) throw EDatabaseError(QStringLiteral("A transação não está ativa"));
    ITransaction* t = tra_;
    tra_ = nullptr;
    fb::Status st;
    try {
        t->rollback(&st);
    } catch (...) {
        t->release();
        throw;
    }
}

void TVexoIBTransaction::Descartar() {
    // A database that joined another's transaction on the gateway and goes
    // away ends the whole of it: its commit can no longer include this part.
    if (!token_.isEmpty()) {
        try {
            EncerrarRemota(QStringLiteral("rollback"));
        } catch (...) {
            // Unreachable gateway: it rolls the transaction back by itself
            // when its time-out passes.
        }
    }
    if (!tra_) return;
    ITransaction* t = tra_;
    tra_ = nullptr;
    // A part of an operation that goes with its attachment: the operation's
    // commit then finds it missing and rolls the other parts back.
    fb::Status st;
    try {
        t->rollback(&st);
    } catch (...) {
        t->release();
    }
}
