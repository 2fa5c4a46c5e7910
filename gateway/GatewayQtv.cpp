#include "GatewayQtv.h"

#include "Agenda.h"
#include "ErrosBanco.h"
#include "Comando.h"
#include "LeitorOpcoes.h"
#include "PacoteDados.h"
#include "PoolAnexos.h"
#include "ServidorHttp.h"
#include "ServidorWeb.h"
#include "TransacoesHttp.h"
#include "VexoIBQuery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString SERVICO_MEMO = QStringLiteral("/qtvwebservermemo.exe/");

using TFormulario = QList<QPair<QString, QString>>;

// A request the gateway cannot read: answered with 400.
class EPedidoInvalido : public EQTVErro {
public:
    explicit EPedidoInvalido(const QString& mensagem) : EQTVErro(mensagem, "EPedidoInvalido") {}
};

// The fetch of a select passed what one answer may hold.
class ELimiteResposta : public EQTVErro {
public:
    ELimiteResposta(const QString& mensagem) : EQTVErro(mensagem, "ELimiteResposta") {}
};

int ValorHexa(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A form has at most this many fields; the module sends six.
constexpr int MAXIMO_CAMPOS = 64;

// One name or value of a form, checked: only "%" and two hex digits is an
// escape, and no byte may be NUL (the database library would end the text
// there, and the statement run would not be the one sent). With `destino`
// it is also decoded there.
void Decodificar(std::string_view s, const QString& campo, QByteArray* destino) {
    if (destino) destino->reserve(qsizetype(s.size()));
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '+') {
            c = ' ';
        } else if (c == '%') {
            const int a = i + 1 < s.size() ? ValorHexa(s[i + 1]) : -1;
            const int z = i + 2 < s.size() ? ValorHexa(s[i + 2]) : -1;
            if (a < 0 || z < 0)
                throw EPedidoInvalido(campo.isEmpty()
                                          ? QStringLiteral("Pedido com codificação '%' malformada")
                                          : QStringLiteral("Campo '%1' com codificação '%' malformada").arg(campo));
            c = char(a * 16 + z);
            i += 2;
        }
        if (c == '\0')
            throw EPedidoInvalido(campo.isEmpty() ? QStringLiteral("Pedido com caractere nulo")
                                                  : QStringLiteral("Campo '%1' com caractere nulo").arg(campo));
        if (destino) *destino += c;
    }
}

// The fields the gateway reads; any other is checked and skipped, so what a
// request costs decoded is at most its fields' values, once as bytes and
// then as text, while its body is already gone.
bool CampoLido(const QByteArray& nome) {
    static const char* const lidos[] = {"z", "db", "u", "p", "q", "t", "path", "cnpj", "memo"};
    for (const char* l : lidos)
        if (nome == l) return true;
    return false;
}

// Reads the form and empties `corpo`.
TFormulario LerFormulario(std::string& corpo) {
    QList<QPair<QString, QByteArray>> brutos;
    {
        const std::string_view texto(corpo);
        int campos = 0;
        size_t inicio = 0;
        while (inicio <= texto.size()) {
            size_t fim = texto.find('&', inicio);
            if (fim == std::string_view::npos) fim = texto.size();
            const std::string_view par = texto.substr(inicio, fim - inicio);
            inicio = fim + 1;
            if (par.empty()) continue;
            if (++campos > MAXIMO_CAMPOS)
                throw EPedidoInvalido(QStringLiteral("Pedido com mais de %1 campos").arg(MAXIMO_CAMPOS));
            const size_t igual = par.find('=');
            const std::string_view nome = par.substr(0, igual);
            const std::string_view valor = igual == std::string_view::npos ? std::string_view() : par.substr(igual + 1);
            QByteArray n;
            if (nome.size() <= 16) {
                Decodificar(nome, QString(), &n);
            } else {
                Decodificar(nome, QString(), nullptr);
            }
            const QString nomeTexto = QString::fromUtf8(n);
            if (CampoLido(n)) {
                QByteArray v;
                Decodificar(valor, nomeTexto, &v);
                brutos.append({nomeTexto, std::move(v)});
            } else {
                Decodificar(valor, nomeTexto.isEmpty() ? QStringLiteral("?") : nomeTexto, nullptr);
            }
        }
    }
    std::string().swap(corpo);
    TFormulario campos;
    campos.reserve(brutos.size());
    for (auto& b : brutos) {
        QString valor = QString::fromUtf8(b.second);
        b.second = QByteArray();
        campos.append({b.first, std::move(valor)});
    }
    return campos;
}

QString Campo(const TFormulario& f, const char* nome) {
    for (const auto& c : f)
        if (c.first == QLatin1String(nome)) return c.second;
    return QString();
}

TRespostaServidor Pagina(int status, const QString& mensagem) {
    return {status, "text/html; charset=utf-8", PaginaDeErro(mensagem).toStdString()};
}

TRespostaServidor Texto(const QByteArray& texto) {
    return {200, "text/plain; charset=utf-8", texto.toStdString()};
}

// What a fetched row costs the gateway until its answer is out: the row's
// own slots in the table and the text it becomes. Counted generously, so
// that the limit of an answer also bounds the memory it takes.
qint64 CustoDaLinha(const QVector<QVariant>& linha) {
    qint64 n = 48;
    for (const QVariant& v : linha) {
        n += 40;
        if (v.typeId() == QMetaType::QString)
            n += 3 * qint64(static_cast<const QString*>(v.constData())->size());
        else if (v.typeId() == QMetaType::QByteArray)
            n += 2 * qint64(static_cast<const QByteArray*>(v.constData())->size());
    }
    return n;
}

// ---- memo files ---------------------------------------------------------------
// The memo folder is walked from the root one name at a time, each opened
// relative to the one before and never through a link, so nothing a user of
// the machine puts inside the root can lead a request out of it, and nothing
// is created before the whole road has been checked this way.

class TDescritor {
public:
    explicit TDescritor(int fd = -1) : fd_(fd) {}
    ~TDescritor() {
        if (fd_ >= 0) ::close(fd_);
    }
    TDescritor(const TDescritor&) = delete;
    TDescritor& operator=(const TDescritor&) = delete;
    TDescritor(TDescritor&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    TDescritor& operator=(TDescritor&& o) noexcept {
        std::swap(fd_, o.fd_);
        return *this;
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void FalhaMemo(const QString& oque, int erro) {
    if (erro == ELOOP || erro == ENOTDIR)
        throw ERecusa(QStringLiteral("Caminho de memo recusado: link simbólico ou arquivo no caminho"));
    throw EQTVErro(QStringLiteral("%1: %2").arg(oque, QString::fromLocal8Bit(std::strerror(erro))));
}

// The memo folder opened; -1 when a level is missing and `criar` is false.
TDescritor AbrirPastaMemo(const QString& raiz, const QStringList& partes, bool criar) {
    if (criar) QDir().mkpath(raiz);
    // The root is the administrator's choice: it may be a link.
    TDescritor atual(::open(QFile::encodeName(raiz).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (atual.fd() < 0) {
        if (errno == ENOENT && !criar) return TDescritor();
        FalhaMemo(QStringLiteral("Não foi possível abrir a pasta de memos"), errno);
    }
    for (const QString& parte : partes) {
        const QByteArray nome = QFile::encodeName(parte);
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int fd = ::openat(atual.fd(), nome.constData(), flags);
        if (fd < 0 && errno == ENOENT) {
            if (!criar) return TDescritor();
            if (::mkdirat(atual.fd(), nome.constData(), 0755) != 0 && errno != EEXIST)
                FalhaMemo(QStringLiteral("Não foi possível criar a pasta de memos"), errno);
            fd = ::openat(atual.fd(), nome.constData(), flags);
        }
        if (fd < 0) FalhaMemo(QStringLiteral("Não foi possível abrir a pasta de memos"), errno);
        atual = TDescritor(fd);
    }
    return atual;
}

void GravarArquivoMemo(const TDescritor& pasta, const QString& nome, const QByteArray& memo) {
    // Written aside and renamed over the old one: a reader sees the old memo
    // or the new, never half of one. The rename replaces a link of that
    // name itself, never what it points to.
    static std::atomic<unsigned> serie{0};
    const QByteArray final = QFile::encodeName(nome);
    const QByteArray temporario =
        final + ".tmp" + QByteArray::number(qint64(::getpid())) + "." + QByteArray::number(++serie);
    TDescritor f(
        ::openat(pasta.fd(), temporario.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (f.fd() < 0) FalhaMemo(QStringLiteral("Não foi possível gravar o memo"), errno);
    qsizetype feito = 0;
    while (feito < memo.size()) {
        const ssize_t n = ::write(f.fd(), memo.constData() + feito, size_t(memo.size() - feito));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int erro = errno;
            ::unlinkat(pasta.fd(), temporario.constData(), 0);
            FalhaMemo(QStringLiteral("Não foi possível gravar o memo"), erro);
        }
        feito += n;
    }
    if (::fsync(f.fd()) != 0 || ::renameat(pasta.fd(), temporario.constData(), pasta.fd(), final.constData()) != 0) {
        const int erro = errno;
        ::unlinkat(pasta.fd(), temporario.constData(), 0);
        FalhaMemo(QStringLiteral("Não foi possível gravar o memo"), erro);
    }
}

// The memo's bytes; empty when there is none.
QByteArray LerArquivoMemo(const TDescritor& pasta, const QString& nome) {
    if (pasta.fd() < 0) return QByteArray();
    TDescritor f(::openat(pasta.fd(), QFile::encodeName(nome).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (f.fd() < 0) {
        if (errno == ENOENT) return QByteArray();
        FalhaMemo(QStringLiteral("Não foi possível ler o memo"), errno);
    }
    struct stat st {};
    if (::fstat(f.fd(), &st) != 0 || !S_ISREG(st.st_mode))
        throw ERecusa(QStringLiteral("Caminho de memo recusado: não é um arquivo"));
    QByteArray dados;
    char bloco[65536];
    for (;;) {
        const ssize_t n = ::read(f.fd(), bloco, sizeof bloco);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) FalhaMemo(QStringLiteral("Não foi possível ler o memo"), errno);
        if (n == 0) break;
        dados.append(bloco, qsizetype(n));
    }
    return dados;
}

}  // namespace

// What a request asks for, by the last segments of its path.
enum class TOperacao { Login, Sql, Abrir, Confirmar, Desfazer, GravarMemo, LerMemo, Desconhecida };

struct TGatewayQtv::Impl {
    TOpcoesGateway op;
    std::unique_ptr<TServidorHttp> servidor;
    std::unique_ptr<TPoolAnexos> pool;
    std::unique_ptr<TAgenda> agenda;
    std::unique_ptr<TVerificadores> verificadores;
    std::unique_ptr<TTransacoesHttp> transacoes;
    std::thread zelador;
    std::mutex travaZelador;
    std::condition_variable sinalZelador;
    bool parando = false;

    using TResponder = TServidorHttp::TResponder;

    void Registrar(const QString& texto) const {
        const QString linha = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + texto;
        if (op.Registro)
            op.Registro(linha);
        else
            std::fprintf(stderr, "%s\n", linha.toLocal8Bit().constData());
    }

    TOperacao OperacaoDe(const QString& caminho) const {
        const QString ws = QLatin1Char('/') + op.NomeWebServer + QLatin1Char('/');
        struct {
            QString fim;
            TOperacao operacao;
        } const rotas[] = {
            {ws + QStringLiteral("login"), TOperacao::Login},
            {ws + QStringLiteral("sql"), TOperacao::Sql},
            {ws + QStringLiteral("begin"), TOperacao::Abrir},
            {ws + QStringLiteral("commit"), TOperacao::Confirmar},
            {ws + QStringLiteral("rollback"), TOperacao::Desfazer},
            {SERVICO_MEMO + QStringLiteral("setmemo"), TOperacao::GravarMemo},
            {SERVICO_MEMO + QStringLiteral("getmemo"), TOperacao::LerMemo},
        };
        for (const auto& r : rotas)
            if (caminho.endsWith(r.fim, Qt::CaseInsensitive)) return r.operacao;
        return TOperacao::Desconhecida;
    }

    struct TContexto {
        TOperacao operacao = TOperacao::Desconhecida;
        TFormulario f;
        TCredenciais credenciais;
        QString chave;
        std::string origem;
        std::string quem;  // "usuário U, banco B" for the log lines
        int tentativas = 0;
    };

    // A request as it arrives, on the I/O thread: read on a worker.
    void Receber(TPedidoHttp pedido, TResponder responder) {
        auto p = std::make_shared<TPedidoHttp>(std::move(pedido));
        // Every answer's log line says who asked on which database, once
        // the request is read.
        auto c = std::make_shared<TContexto>();
        TResponder comQuem = [responder, c](TRespostaServidor r) {
            if (!c->quem.empty()) r.Registro = c->quem + (r.Registro.empty() ? "" : ", " + r.Registro);
            responder(std::move(r));
        };
        if (!agenda->Enfileirar(QString(), [this, p, c, comQuem] {
                Protegido(
                    comQuem, [&] { Ler(*p, c, comQuem); }, c.get());
            }))
            responder(Pagina(503, QStringLiteral("Servidor web parando")));
    }

    // Runs `f`; what it raises becomes the answer. With the request's
    // context the commonest database errors are answered in Portuguese
    // (ErrosBanco.h) and Firebird's own text goes to the log line.
    template <class F>
    void Protegido(const TResponder& responder, F&& f, const TContexto* c = nullptr) {
        try {
            f();
        } catch (const EPedidoInvalido& e) {
            responder(Pagina(400, e.Mensagem()));
        } catch (const ERecusa& e) {
            responder(Pagina(403, e.Mensagem()));
        } catch (const EQTVErro& e) {
            // Database errors are answers too: the module shows the message.
            const QString frase =
                c ? TraduzirErroBanco(e, c->credenciais.Banco, c->credenciais.Usuario, TOrigemSenha::Pedido)
                  : QString();
            if (frase.isEmpty()) return responder(Pagina(200, e.Mensagem()));
            responder(ComErroNoRegistro(Pagina(200, frase), e.Mensagem()));
        } catch (const std::exception& e) {
            responder(
                Pagina(500, QStringLiteral("Erro interno do servidor web: %1").arg(QString::fromLocal8Bit(e.what()))));
        }
    }

    // Firebird's own text of an error answered in Portuguese, for the log.
    static TRespostaServidor ComErroNoRegistro(TRespostaServidor r, const QString& original) {
        r.Registro = QStringLiteral("erro: %1").arg(CortarParaMensagem(original.simplified(), 300)).toStdString();
        return r;
    }

    void Ler(TPedidoHttp& pedido, const std::shared_ptr<TContexto>& c, const TResponder& responder) {
        if (pedido.Metodo != "POST") return responder(Pagina(405, QStringLiteral("Este servidor web só atende POST")));
        const QString caminho = QString::fromUtf8(pedido.Caminho.data(), qsizetype(pedido.Caminho.size()));
        c->operacao = OperacaoDe(caminho);
        c->f = LerFormulario(pedido.Corpo);
        c->origem = pedido.Remoto;
        if (c->operacao == TOperacao::Desconhecida)
            return responder(Pagina(404, QStringLiteral("Operação desconhecida: %1").arg(caminho.left(200))));
        const bool memo = c->operacao == TOperacao::GravarMemo || c->operacao == TOperacao::LerMemo;
        if (memo && op.RaizMemos.isEmpty())
            return responder(Pagina(404, QStringLiteral("Serviço de memos não configurado neste servidor web")));
        c->credenciais.Banco = ResolverBanco(Campo(c->f, "db"), op.Servidor, op.ConfiarUsuariosLocais);
        c->credenciais.Usuario = Campo(c->f, "u");
        c->credenciais.Senha = Campo(c->f, "p");
        // Who asked on which database, for the log; never the password.
        c->quem = QStringLiteral("usuário %1, banco %2")
                      .arg(CortarParaMensagem(c->credenciais.Usuario, 40), CortarParaMensagem(Campo(c->f, "db"), 200))
                      .toStdString();
        c->chave = ChaveDasCredenciais(c->credenciais);
        if (c->operacao == TOperacao::Sql && Campo(c->f, "q").trimmed().isEmpty())
            return responder(Pagina(400, QStringLiteral("Comando SQL não informado")));

        // A request inside a transaction: its attachment is held already,
        // and the token checks the credentials against the ones that opened
        // it.
        const QString token = Campo(c->f, "t");
        if (c->operacao == TOperacao::Confirmar || c->operacao == TOperacao::Desfazer ||
            (c->operacao == TOperacao::Sql && !token.isEmpty()))
            return NaTransacao(*c, token, responder);

        switch (pool->Estado(c->chave)) {
        case TPoolAnexos::TEstado::Recusada:
            return Recusado(*c, pool->MensagemRecusa(c->chave), responder);
        case TPoolAnexos::TEstado::Aceita:
            return Prosseguir(c, responder, true);
        case TPoolAnexos::TEstado::Desconhecida:
            return VerificarUmaVez(c, responder);
        }
    }

    // Requests whose credentials are being checked right now, by key: a
    // burst of first requests of one user waits for one check.
    std::mutex travaVerificacoes;
    std::map<QString, std::vector<std::pair<std::shared_ptr<TContexto>, TResponder>>> verificando;

    void VerificarUmaVez(const std::shared_ptr<TContexto>& c, const TResponder& responder) {
        {
            std::lock_guard<std::mutex> g(travaVerificacoes);
            auto it = verificando.find(c->chave);
            if (it != verificando.end()) {
                it->second.emplace_back(c, responder);
                return;
            }
            verificando[c->chave].emplace_back(c, responder);
        }
        // The server takes its time over a wrong password: the check waits
        // on a thread of its own, never on a statement worker.
        const QString chave = c->chave;
        const bool aceito = verificadores->Enfileirar(c->origem, [this, c, chave] {
            try {
                Verificar(*c);
            } catch (const EQTVErro& e) {
                // Neither accepted nor refused (the server is unreachable,
                // say): every request that waited hears why.
                for (auto& [outro, resp] : Esperando(chave)) {
                    const QString frase = TraduzirErroBanco(e, outro->credenciais.Banco, outro->credenciais.Usuario,
                                                            TOrigemSenha::Pedido);
                    resp(frase.isEmpty() ? Pagina(200, e.Mensagem())
                                         : ComErroNoRegistro(Pagina(200, frase), e.Mensagem()));
                }
                return;
            }
            for (auto& [outro, resp] : Esperando(chave)) {
                Protegido(
                    resp,
                    [&, o = outro, r = resp] {
                        if (pool->Estado(o->chave) == TPoolAnexos::TEstado::Recusada)
                            Recusado(*o, pool->MensagemRecusa(o->chave), r);
                        else
                            Prosseguir(o, r);
                    },
                    outro.get());
            }
        });
        if (!aceito)
            for (auto& [outro, resp] : Esperando(chave))
                resp(Pagina(503, QStringLiteral("Servidor web ocupado: verificações de senha demais deste "
                                                "endereço em andamento, tente de novo")));
    }

    std::vector<std::pair<std::shared_ptr<TContexto>, TResponder>> Esperando(const QString& chave) {
        std::lock_guard<std::mutex> g(travaVerificacoes);
        auto it = verificando.find(chave);
        if (it == verificando.end()) return {};
        auto lista = std::move(it->second);
        verificando.erase(it);
        return lista;
    }

    // The server refused the credentials (now or a moment ago).
    void Recusado(const TContexto& c, const QString& mensagem, const TResponder& responder) {
        switch (c.operacao) {
        case TOperacao::Login:
            return responder(Texto("false"));
        case TOperacao::GravarMemo:
        case TOperacao::LerMemo:
            return responder(Pagina(403, QStringLiteral("Usuário/Senha inválidos para o serviço de memos")));
        default:
            // Firebird's refusal, in Portuguese; its own text to the log.
            return responder(ComErroNoRegistro(
                Pagina(200, TextoSenhaRecusada(c.credenciais.Banco, c.credenciais.Usuario, TOrigemSenha::Pedido)),
                mensagem));
        }
    }

    // On a checking thread: one attachment opened with the credentials tells
    // whether the server takes them; it then stays in the pool for the
    // statement that follows. The outcome is left in the pool; an error that
    // is neither is raised.
    void Verificar(const TContexto& c) {
        if (pool->Estado(c.chave) != TPoolAnexos::TEstado::Desconhecida) return;
        try {
            EsperandoOServidor([&] {
                if (pool->Reservar(c.chave)) {
                    TPoolAnexos::TEmprestimo e = pool->Tomar(c.chave, c.credenciais);
                    return;
                }
                // The pool is full: the check still runs, on an attachment
                // that is closed right after.
                TVexoIBDatabase db;
                db.UseRegProps = false;
                db.DatabaseName = c.credenciais.Banco;
                db.Params = QStringList{QStringLiteral("user_name=") + c.credenciais.Usuario,
                                        QStringLiteral("password=") + c.credenciais.Senha};
                db.Open();
                db.Close();
            });
            pool->MarcarAceita(c.chave);
        } catch (const EQTVErro& e) {
            if (!LoginRecusado(e)) throw;
            pool->MarcarRecusada(c.chave, e.Mensagem());
        }
    }

    // Runs `f` (the opening of an attachment) again while the server cannot
    // be reached, for a few seconds: a restart of the database server takes a
    // moment, and the request need not fail for it.
    template <class F>
    void EsperandoOServidor(F&& f) {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(op.EsperaServidorMs);
        for (;;) {
            try {
                f();
                return;
            } catch (const EQTVErro& e) {
                if (!ServidorIndisponivel(e) || std::chrono::steady_clock::now() >= limite || Parando()) throw;
            }
            std::unique_lock<std::mutex> g(travaZelador);
            sinalZelador.wait_for(g, std::chrono::milliseconds(100), [this] { return parando; });
        }
    }

    // Credentials the server took. On a statement worker already, the
    // statement runs there when an attachment of its key is free at once.
    void Prosseguir(const std::shared_ptr<TContexto>& c, const TResponder& responder, bool noTrabalhador = false) {
        switch (c->operacao) {
        case TOperacao::Login:
            return responder(Texto("true"));
        case TOperacao::GravarMemo:
        case TOperacao::LerMemo:
            return responder(Memo(c->operacao, c->f));
        default:
            break;
        }
        if (NovaTransacao(*c)) {
            QString recusa;
            if (!transacoes->ReservarVaga(UsuarioDaChave(c->chave), recusa)) return responder(Pagina(503, recusa));
        }
        if (noTrabalhador && agenda->Esperando() == 0 && pool->Reservar(c->chave)) return NoAnexo(c, responder);
        // Runs when an attachment of the key is free; until then it waits
        // in the queue, holding no worker.
        if (!agenda->Enfileirar(c->chave, [this, c, responder] {
                Protegido(
                    responder, [&] { NoAnexo(c, responder); }, c.get());
            })) {
            if (NovaTransacao(*c)) transacoes->CancelarVaga(UsuarioDaChave(c->chave));
            responder(Pagina(503, QStringLiteral("Servidor web parando")));
        }
    }

    static QString UsuarioDaChave(const QString& chave) { return chave.left(chave.lastIndexOf(QLatin1Char('\n'))); }

    // A "begin" without a token opens a transaction, which takes one of the
    // user's places; with one, its database joins that transaction.
    static bool NovaTransacao(const TContexto& c) {
        return c.operacao == TOperacao::Abrir && Campo(c.f, "t").isEmpty();
    }

    // On a statement worker, with room for one attachment of the key
    // reserved: a statement in a transaction of its own, or the opening of
    // a transaction.
    void NoAnexo(const std::shared_ptr<TContexto>& c, const TResponder& responder) {
        const bool abrir = NovaTransacao(*c);
        const bool juntar = c->operacao == TOperacao::Abrir && !abrir;
        TPoolAnexos::TEmprestimo anexo;
        try {
            anexo = TomarComEspera(*c);
        } catch (const EQTVErro& e) {
            if (abrir) transacoes->CancelarVaga(UsuarioDaChave(c->chave));
            if (LoginRecusado(e)) {
                // The server no longer takes what it took before.
                pool->MarcarRecusada(c->chave, e.Mensagem());
                return Recusado(*c, e.Mensagem(), responder);
            }
            throw;
        }
        bool confirmando = false;
        try {
            if (abrir) {
                const QString token = transacoes->Abrir(c->chave, UsuarioDaChave(c->chave), std::move(anexo));
                return responder(Texto(token.toLatin1()));
            }
            if (juntar) {
                const QString token = Campo(c->f, "t");
                QString recusa;
                const int codigo = transacoes->Juntar(token, c->chave, anexo, recusa);
                pool->MarcarAceita(c->chave);
                if (anexo.Valido()) anexo.Devolver();  // not taken: refused, or part of it already
                return responder(codigo == 200 ? Texto(token.toLatin1()) : Pagina(codigo, recusa));
            }
            TRespostaServidor r = Sql(anexo.Banco(), c->f, nullptr, &confirmando);
            pool->MarcarAceita(c->chave);
            // Back in the pool before the answer leaves: a client's next
            // request may arrive the moment it has the answer, and must find
            // this attachment free rather than open another one.
            anexo.Devolver();
            return responder(std::move(r));
        } catch (const EQTVErro& e) {
            if (abrir) transacoes->CancelarVaga(UsuarioDaChave(c->chave));
            if (!ConexaoPerdida(e)) throw;
            // The connection is gone (the server restarted, say): so are the
            // other idle ones, most likely. A statement that had not reached
            // its commit never happened, and runs again on a fresh one.
            anexo.MarcarQuebrado();
            const bool repetir = !confirmando && c->tentativas < 3;
            anexo.Devolver();
            pool->FecharOciosos();
            if (!repetir) throw;
            ++c->tentativas;
            Registrar(
                QStringLiteral("conexão com o banco perdida (%1); repetindo numa nova").arg(e.Mensagem().left(200)));
            if (abrir) {
                QString recusa;
                if (!transacoes->ReservarVaga(UsuarioDaChave(c->chave), recusa)) return responder(Pagina(503, recusa));
            }
            if (!agenda->Enfileirar(c->chave, [this, c, responder] {
                    Protegido(
                        responder, [&] { NoAnexo(c, responder); }, c.get());
                }))
                responder(Pagina(503, QStringLiteral("Servidor web parando")));
        }
    }

    // An attachment for the reservation, waiting a moment for a server
    // that restarts.
    TPoolAnexos::TEmprestimo TomarComEspera(const TContexto& c) {
        TPoolAnexos::TEmprestimo anexo;
        bool reservado = true;
        EsperandoOServidor([&] {
            // A failed opening gave the room back: take it again.
            if (!reservado && !pool->Reservar(c.chave))
                throw EQTVErro(QStringLiteral("Servidor Firebird inalcançável; tente de novo"));
            reservado = false;
            anexo = pool->Tomar(c.chave, c.credenciais);
        });
        return anexo;
    }

    bool Parando() {
        std::lock_guard<std::mutex> g(travaZelador);
        return parando;
    }

    // A request that names a transaction.
    void NaTransacao(const TContexto& c, const QString& token, const TResponder& responder) {
        QString recusa;
        auto t = transacoes->Achar(token, c.chave, recusa);
        if (!t) return responder(Pagina(403, recusa));
        std::unique_lock<std::mutex> uso(t->uso, std::try_to_lock);
        if (!uso.owns_lock())
            return responder(Pagina(409, QStringLiteral("A transação já está atendendo outro pedido")));
        if (!t->op) return responder(Pagina(403, QStringLiteral("Transação encerrada")));
        // The answer is made under the token's lock and sent after it is
        // released: a client that sends its next statement the moment it has
        // this answer must find the token free, not get 409.
        TRespostaServidor resposta;
        try {
            switch (c.operacao) {
            case TOperacao::Confirmar:
                try {
                    // Two-phase when another database joined.
                    t->op->Commit();
                } catch (const EQTVErro& e) {
                    // Not committed: it is rolled back and ended, and the
                    // client hears why.
                    const bool quebrada = ConexaoPerdida(e);
                    if (!quebrada) Desfazer(*t);
                    transacoes->Encerrar(t, QStringLiteral("Transação desfeita: a confirmação falhou"), quebrada);
                    resposta = Pagina(
                        200, QStringLiteral("A transação não foi confirmada e foi desfeita: %1").arg(e.Mensagem()));
                    break;
                }
                transacoes->Encerrar(t, QStringLiteral("Transação já confirmada"));
                resposta = Texto("true");
                break;
            case TOperacao::Desfazer:
                Desfazer(*t);
                transacoes->Encerrar(t, QStringLiteral("Transação já desfeita"));
                resposta = Texto("true");
                break;
            default:
                resposta = Sql(t->Banco(c.chave), c.f, &t->Parte(c.chave), nullptr);
            }
        } catch (const EQTVErro& e) {
            if (ConexaoPerdida(e)) {
                transacoes->Encerrar(t, QStringLiteral("Transação desfeita: a conexão com o banco caiu"), true);
                throw EQTVErro(
                    QStringLiteral("A conexão com o banco caiu; a transação foi desfeita: %1").arg(e.Mensagem()));
            }
            throw;
        }
        uso.unlock();
        responder(std::move(resposta));
    }

    static void Desfazer(TTransacoesHttp::TTransacao& t) {
        try {
            t.op->Rollback();
        } catch (const EQTVErro&) {
            t.anexo.MarcarQuebrado();
            for (auto& j : t.juntas) j.anexo.MarcarQuebrado();
        }
    }

    // Runs one statement on the attachment: in a transaction of its own
    // that commits (`tr` null; `confirmando` tells, when it fails, whether
    // it got as far as the commit), or in the client's transaction, which
    // goes on. A select alone runs in a read-only transaction of its own,
    // whose commit writes nothing to the database (a read-write one marks
    // its end on disk, one synchronous write per select). One that turns
    // out to write (a selectable procedure that changes rows) is refused by
    // the server before it changed anything and runs again in a read-write
    // transaction.
    TRespostaServidor Sql(TVexoIBDatabase& db, const TFormulario& f, TVexoIBTransaction* tr, bool* confirmando) const {
        const QString comando = Campo(f, "q");
        if (comando.trimmed().isEmpty()) return Pagina(400, QStringLiteral("Comando SQL não informado"));
        if (tr || !EhSelect(comando)) return Rodar(db, f, comando, tr, false, confirmando);
        try {
            return Rodar(db, f, comando, nullptr, true, confirmando);
        } catch (const EQTVErro& e) {
            if (!EscritaEmSomenteLeitura(e)) throw;
        }
        return Rodar(db, f, comando, nullptr, false, confirmando);
    }

    TRespostaServidor Rodar(TVexoIBDatabase& db, const TFormulario& f, const QString& comando, TVexoIBTransaction* tr,
                            bool somenteLeitura, bool* confirmando) const {
        std::unique_ptr<TVexoIBTransaction> propria;
        if (!tr) {
            propria = std::make_unique<TVexoIBTransaction>();
            propria->SetDefaultDatabase(&db);
            propria->SomenteLeitura = somenteLeitura;
            tr = propria.get();
        }
        TVexoIBQuery q;
        q.Database = &db;
        q.Transaction = tr;
        q.ConfirmarAoAbrir = propria != nullptr;
        if (propria) propria->StartTransaction();
        q.SQL().Add(comando);
        // Everything but a select runs (and commits in its own transaction);
        // the answer is the row count.
        if (!EhSelect(comando)) {
            q.ExecSQL();
            if (propria) {
                if (confirmando) *confirmando = true;
                propria->Commit();
            }
            return Texto(QByteArray::number(q.RowsAffected()));
        }
        // The answer is counted while the rows come in, and the fetch stops
        // as soon as it cannot fit: a select of millions of rows never sits
        // in memory whole.
        const qint64 limite = op.LimiteResposta;
        qint64 custo = 0;
        qint64 linhas = 0;
        q.AoBuscarLinha = [&](const QVector<QVariant>& linha) {
            custo += CustoDaLinha(linha);
            ++linhas;
            if (custo > limite)
                throw ELimiteResposta(QStringLiteral("O resultado passa do limite de %1 bytes deste servidor web "
                                                     "(busca interrompida na linha %2)")
                                          .arg(limite)
                                          .arg(linhas));
        };
        q.Open();  // fetches (and commits its own transaction)
        const bool compactado = Campo(f, "z").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        QByteArray pacote = compactado ? PacoteCompactado(q) : PacoteTexto(q);
        q.Close();
        q.EmptyDataSet();
        if (pacote.size() > limite)
            return Pagina(200, QStringLiteral("O resultado (%1 bytes) passa do limite de %2 bytes deste servidor web")
                                   .arg(pacote.size())
                                   .arg(limite));
        TRespostaServidor r;
        r.Tipo = compactado ? "application/octet-stream" : "text/plain; charset=utf-8";
        r.Corpo.assign(pacote.constData(), size_t(pacote.size()));
        return r;
    }

    // Credentials checked already: the memos are the company's, and only a
    // user the database server knows reads or writes them.
    TRespostaServidor Memo(TOperacao operacao, const TFormulario& f) const {
        const QStringList partes = PartesPastaMemo(Campo(f, "path"));
        const QString nome = NomeArquivoMemo(Campo(f, "cnpj"));
        if (operacao == TOperacao::GravarMemo) {
            const TDescritor pasta = AbrirPastaMemo(op.RaizMemos, partes, true);
            GravarArquivoMemo(pasta, nome, Campo(f, "memo").toUtf8());
            return Texto("Memo gravado");
        }
        // An unknown customer has an empty memo.
        return Texto(LerArquivoMemo(AbrirPastaMemo(op.RaizMemos, partes, false), nome));
    }

    // Memory a burst of big requests took goes back to the system once they
    // are all answered.
    void Zelar() {
        std::unique_lock<std::mutex> g(travaZelador);
        while (!parando) {
            sinalZelador.wait_for(g, std::chrono::milliseconds(500), [this] { return parando; });
            if (parando) break;
            if (servidor && servidor->BytesEmVoo() == 0 && servidor->TrocarPicoEmVoo() >= 8 * 1024 * 1024) {
                g.unlock();
                malloc_trim(0);
                g.lock();
            }
        }
    }
};

TGatewayQtv::TGatewayQtv(TOpcoesGateway opcoes) : d(std::make_unique<Impl>()) {
    d->op = std::move(opcoes);
}

TGatewayQtv::~TGatewayQtv() {
    Parar();
}

int TGatewayQtv::Iniciar() {
    if (d->servidor) return porta_;
    const TOpcoesGateway& op = d->op;
    if (op.ConfiarUsuariosLocais && !HostLocal(op.Endereco))
        throw EQTVErro(QStringLiteral("--trust-local-users só é aceito escutando em 127.0.0.1"));
    if (op.CertificadoTls.isEmpty() != op.ChaveTls.isEmpty())
        throw EQTVErro(QStringLiteral("HTTPS precisa do certificado e da chave"));
    TLimitesHttp limites;
    limites.BytesCorpo = op.LimiteRequisicao;
    limites.PrazoPedidoMs = op.PrazoPedidoMs;
    limites.OciosoMs = op.OciosoMs;
    limites.MaximoConexoes = op.MaximoConexoes;
    limites.BytesEmVoo = op.BytesEmVoo;
    Impl* impl = d.get();

    TLimitesPool lp;
    lp.PorChave = op.AnexosPorChave;
    lp.Total = op.AnexosTotal;
    lp.OciosoMs = op.AnexoOciosoMs;
    lp.LembrarFalhaMs = op.LembrarFalhaMs;
    d->pool = std::make_unique<TPoolAnexos>(lp);
    d->agenda = std::make_unique<TAgenda>(op.Trabalhadores,
                                          [impl](const QString& chave) { return impl->pool->Reservar(chave); });
    d->pool->AoLiberar([impl] { impl->agenda->Acordar(); });
    d->verificadores = std::make_unique<TVerificadores>(op.Verificadores, op.VerificacoesPorOrigem);
    TLimitesTransacoes lt;
    lt.PorUsuario = op.TransacoesPorUsuario;
    lt.Total = op.TransacoesTotal;
    lt.PrazoMs = op.PrazoTransacaoMs;
    d->transacoes = std::make_unique<TTransacoesHttp>(lt);
    d->transacoes->AoVencer([impl](const TTransacoesHttp::TTransacao& t) {
        const QStringList partes = t.usuario.split(QLatin1Char('\n'));
        impl->Registrar(QStringLiteral("transação desfeita após %1 s sem pedidos (usuário %2, banco %3)")
                            .arg(impl->op.PrazoTransacaoMs / 1000.0)
                            .arg(partes.value(1), partes.value(0)));
    });

    auto servidor = std::make_unique<TServidorHttp>(
        limites,
        [impl](TPedidoHttp pedido, TServidorHttp::TResponder responder) {
            impl->Receber(std::move(pedido), std::move(responder));
        },
        [this, impl](const TPedidoHttp& pedido, int status, std::size_t bytes, std::int64_t ms) {
            ++atendidas_;
            // The user and the database say who asked for what; the password
            // and the statement stay out of the log.
            QString linha =
                QStringLiteral("%1 %2 %3 -> %4, %5 bytes, %6 ms")
                    .arg(QString::fromStdString(pedido.Remoto), QString::fromStdString(pedido.Metodo).left(20),
                         QString::fromStdString(pedido.Caminho).left(200))
                    .arg(status)
                    .arg(qulonglong(bytes))
                    .arg(ms);
            if (!pedido.Registro.empty()) linha += QStringLiteral(" (%1)").arg(QString::fromStdString(pedido.Registro));
            impl->Registrar(linha);
        });
    try {
        ConferirRaizMemos();
        porta_ = servidor->Iniciar(op.Endereco, op.Porta, op.CertificadoTls, op.ChaveTls);
    } catch (...) {
        d->agenda.reset();
        d->verificadores.reset();
        d->transacoes.reset();
        d->pool.reset();
        throw;
    }
    d->servidor = std::move(servidor);
    d->parando = false;
    d->zelador = std::thread([impl] { impl->Zelar(); });
    d->Registrar(QStringLiteral("qtv-webserver escutando em %1://%2:%3 (Firebird %4/%5%6)")
                     .arg(op.CertificadoTls.isEmpty() ? QStringLiteral("http") : QStringLiteral("https"), op.Endereco)
                     .arg(porta_)
                     .arg(op.Servidor.Host)
                     .arg(op.Servidor.Porta)
                     .arg(op.ConfiarUsuariosLocais ? QStringLiteral(", bancos locais aceitos") : QString()));
    return porta_;
}

void TGatewayQtv::ConferirRaizMemos() {
    const QString& raiz = d->op.RaizMemos;
    if (raiz.isEmpty()) return;
    const QFileInfo info(raiz);
    if (info.isDir()) return;
    if (info.exists()) throw EQTVErro(QStringLiteral("--memo-root %1 não é uma pasta").arg(raiz));
    if (!d->op.CriarRaizMemos) {
        // Starting anyway keeps the statements served; the memos fail
        // until the folder is there, and the log says so from the start.
        d->Registrar(QStringLiteral("aviso: a pasta de memos %1 não existe; o serviço de memos falha até que ela "
                                    "seja criada (--criar-memo-root a cria)")
                         .arg(raiz));
        return;
    }
    // Only the gateway's user reads the memos: the company's notes on its
    // customers.
    if (::mkdir(raiz.toLocal8Bit().constData(), 0700) != 0 && errno != EEXIST)
        throw EQTVErro(QStringLiteral("não foi possível criar a pasta de memos %1: %2")
                           .arg(raiz, QString::fromLocal8Bit(std::strerror(errno))));
    d->Registrar(QStringLiteral("pasta de memos %1 criada").arg(raiz));
}

void TGatewayQtv::Parar() {
    if (!d->servidor) return;
    {
        std::lock_guard<std::mutex> g(d->travaZelador);
        d->parando = true;
    }
    d->sinalZelador.notify_all();
    if (d->zelador.joinable()) d->zelador.join();
    // No new request comes in; the statements running are told to stop,
    // so the workers are free at once; then the open transactions are
    // rolled back and every attachment closed.
    d->servidor->Parar();
    d->pool->CancelarEmUso();
    d->agenda->Parar();
    d->verificadores->Parar();
    d->transacoes->DesfazerTodas();
    d->transacoes.reset();
    d->agenda.reset();
    d->verificadores.reset();
    d->pool.reset();
    d->servidor.reset();
}

int TGatewayQtv::Conexoes() const {
    return d->servidor ? d->servidor->Conexoes() : 0;
}

int TGatewayQtv::AnexosAbertos() const {
    return d->pool ? d->pool->Abertos() : 0;
}

long long TGatewayQtv::AnexosCriados() const {
    return d->pool ? d->pool->Aberturas() : 0;
}

int TGatewayQtv::TransacoesAbertas() const {
    return d->transacoes ? d->transacoes->Abertas() : 0;
}

// ---------------------------------------------------------------------------

QString AjudaGateway() {
    return QStringLiteral(
        "Uso: qtv-webserver [--listen HOST:PORTA] [--tls-cert ARQ --tls-key ARQ] [--memo-root PASTA]\n"
        "                   [--criar-memo-root] [--server HOST/PORTA] [--trust-local-users]\n"
        "                   [--webserver NOME]"
        " [--max-request BYTES] [--max-answer BYTES] [--prazo-pedido SEGUNDOS]\n"
        "                   [--max-in-flight BYTES] [--workers N] [--pool-per-key N] [--pool-total N]\n"
        "                   [--pool-idle SEGUNDOS] [--checks-per-address N] [--tx-per-user N]\n"
        "                   [--tx-total N] [--tx-idle SEGUNDOS]\n"
        "\n"
        "  --listen            endereço e porta (padrão 127.0.0.1:8090)\n"
        "  --tls-cert/--tls-key  certificado e chave PEM: serve HTTPS\n"
        "  --memo-root         pasta dos memos de clientes (sem ela, não há serviço de memos)\n"
        "  --criar-memo-root   cria a pasta de memos (modo 0700) quando ela não existe;\n"
        "                      sem esta opção o gateway só avisa\n"
        "  --server            o servidor Firebird que o gateway alcança (padrão 127.0.0.1/3050)\n"
        "  --trust-local-users aceita bancos locais (embarcados), que não conferem senha;\n"
        "                      só para demonstração de um usuário em 127.0.0.1\n"
        "  --webserver         nome do segmento do servidor web (padrão iqtvwebserver.dll)\n"
        "  --max-request       maior pedido aceito (padrão 8 MiB)\n"
        "  --max-answer        maior resposta enviada (padrão 256 MiB); a busca das linhas\n"
        "                      para ao passar dele\n"
        "  --prazo-pedido      segundos para um pedido chegar inteiro (padrão 30)\n"
        "  --max-in-flight     memória dos pedidos em andamento, juntos (padrão 256 MiB;\n"
        "                      cada corpo conta três vezes); além dela, 503\n"
        "  --workers           comandos rodando ao mesmo tempo (padrão 8)\n"
        "  --pool-per-key      conexões ao banco mantidas por usuário e senha (padrão 8)\n"
        "  --pool-total        conexões ao banco mantidas ao todo (padrão 64)\n"
        "  --pool-idle         segundos até fechar uma conexão ao banco ociosa (padrão 60)\n"
        "  --checks-per-address  verificações de senha ao mesmo tempo por endereço (padrão 4)\n"
        "  --tx-per-user       transações abertas por usuário (padrão 4)\n"
        "  --tx-total          transações abertas ao todo (padrão 32)\n"
        "  --tx-idle           segundos sem pedidos até desfazer uma transação (padrão 30)\n"
        "\n"
        "Cada pedido tem no máximo 64 campos de cabeçalho, 16 KiB de cabeçalho e 64 campos\n"
        "de formulário; uma conexão ociosa fecha após 5 s; no máximo 512 conexões ao mesmo\n"
        "tempo.\n"
        "\n"
        "Saída: 0 parado por SIGINT/SIGTERM (comandos cancelados, transações desfeitas);\n"
        "1 não pôde iniciar; 2 linha de comando errada; 3 a parada passou de 4 s.\n");
}

bool LerOpcoesGateway(const QStringList& argumentos, TOpcoesGateway& op, QString& erro) {
    TLeitorOpcoes leitor(argumentos);
    while (leitor.Proxima()) {
        const QString nome = leitor.Nome();
        const bool temValor = leitor.ValorJunto();
        QString valor;
        auto pegar = [&]() -> bool {
            if (leitor.Valor(valor)) return true;
            erro = QStringLiteral("%1 precisa de um valor").arg(nome);
            return false;
        };
        auto bytes = [&](qint64& destino) -> bool {
            if (!pegar()) return false;
            bool ok = false;
            const qint64 n = valor.toLongLong(&ok);
            if (!ok || n < 1024) {
                erro = QStringLiteral("%1: número de bytes inválido (mínimo 1024): %2")
                           .arg(nome, CortarParaMensagem(valor));
                return false;
            }
            destino = n;
            return true;
        };
        auto inteiro = [&](int& destino, int minimo, int maximo) -> bool {
            if (!pegar()) return false;
            bool ok = false;
            const int n = valor.toInt(&ok);
            if (!ok || n < minimo || n > maximo) {
                erro = QStringLiteral("%1: número de %2 a %3, recebi %4").arg(nome).arg(minimo).arg(maximo).arg(valor);
                return false;
            }
            destino = n;
            return true;
        };
        if (nome == QLatin1String("--listen")) {
            if (!pegar()) return false;
            const int dois = valor.lastIndexOf(QLatin1Char(':'));
            bool ok = false;
            const int porta = valor.mid(dois + 1).toInt(&ok);
            if (!ok || porta < 0 || porta > 65535) {
                erro = QStringLiteral("--listen: esperava HOST:PORTA, recebi %1").arg(CortarParaMensagem(valor));
                return false;
            }
            if (dois > 0) op.Endereco = valor.left(dois);
            op.Porta = porta;
        } else if (nome == QLatin1String("--tls-cert")) {
            if (!pegar()) return false;
            op.CertificadoTls = valor;
        } else if (nome == QLatin1String("--tls-key")) {
            if (!pegar()) return false;
            op.ChaveTls = valor;
        } else if (nome == QLatin1String("--memo-root")) {
            if (!pegar()) return false;
            op.RaizMemos = QDir(valor).absolutePath();
        } else if (nome == QLatin1String("--criar-memo-root") && !temValor) {
            op.CriarRaizMemos = true;
        } else if (nome == QLatin1String("--server")) {
            if (!pegar()) return false;
            if (!LerServidorFirebird(valor, op.Servidor)) {
                erro = QStringLiteral("--server: esperava HOST/PORTA, recebi %1").arg(CortarParaMensagem(valor));
                return false;
            }
        } else if (nome == QLatin1String("--trust-local-users") && !temValor) {
            op.ConfiarUsuariosLocais = true;
        } else if (nome == QLatin1String("--webserver")) {
            if (!pegar()) return false;
            if (valor.isEmpty() || valor.contains(QLatin1Char('/'))) {
                erro = QStringLiteral("--webserver: nome inválido: %1").arg(CortarParaMensagem(valor));
                return false;
            }
            op.NomeWebServer = valor;
        } else if (nome == QLatin1String("--max-request")) {
            if (!bytes(op.LimiteRequisicao)) return false;
        } else if (nome == QLatin1String("--max-answer")) {
            if (!bytes(op.LimiteResposta)) return false;
        } else if (nome == QLatin1String("--prazo-pedido")) {
            if (!pegar()) return false;
            bool ok = false;
            const int segundos = valor.toInt(&ok);
            if (!ok || segundos < 1 || segundos > 3600) {
                erro = QStringLiteral("--prazo-pedido: segundos de 1 a 3600, recebi %1").arg(CortarParaMensagem(valor));
                return false;
            }
            op.PrazoPedidoMs = segundos * 1000;
        } else if (nome == QLatin1String("--max-in-flight")) {
            if (!bytes(op.BytesEmVoo)) return false;
        } else if (nome == QLatin1String("--workers")) {
            if (!inteiro(op.Trabalhadores, 1, 256)) return false;
        } else if (nome == QLatin1String("--pool-per-key")) {
            if (!inteiro(op.AnexosPorChave, 1, 1024)) return false;
        } else if (nome == QLatin1String("--pool-total")) {
            if (!inteiro(op.AnexosTotal, 1, 4096)) return false;
        } else if (nome == QLatin1String("--pool-idle")) {
            if (!inteiro(op.AnexoOciosoMs, 1, 86400)) return false;
            op.AnexoOciosoMs *= 1000;
        } else if (nome == QLatin1String("--checks-per-address")) {
            if (!inteiro(op.VerificacoesPorOrigem, 1, 1024)) return false;
        } else if (nome == QLatin1String("--tx-per-user")) {
            if (!inteiro(op.TransacoesPorUsuario, 1, 1024)) return false;
        } else if (nome == QLatin1String("--tx-total")) {
            if (!inteiro(op.TransacoesTotal, 1, 4096)) return false;
        } else if (nome == QLatin1String("--tx-idle")) {
            if (!inteiro(op.PrazoTransacaoMs, 1, 3600)) return false;
            op.PrazoTransacaoMs *= 1000;
        } else {
            erro = QStringLiteral("opção desconhecida: %1").arg(CortarParaMensagem(leitor.Original()));
            return false;
        }
    }
    if (op.CertificadoTls.isEmpty() != op.ChaveTls.isEmpty()) {
        erro = QStringLiteral("--tls-cert e --tls-key vão juntos");
        return false;
    }
    if (op.ConfiarUsuariosLocais && !HostLocal(op.Endereco)) {
        erro = QStringLiteral("--trust-local-users só é aceito escutando em 127.0.0.1");
        return false;
    }
    if (op.AnexosTotal < op.AnexosPorChave) {
        erro = QStringLiteral("--pool-total não pode ser menor que --pool-per-key");
        return false;
    }
    // A transaction holds its attachment until it ends: they must leave
    // room in the pool for the statements of everyone else.
    if (op.TransacoesTotal >= op.AnexosTotal || op.TransacoesPorUsuario >= op.AnexosPorChave) {
        erro = QStringLiteral("--tx-total e --tx-per-user precisam ser menores que --pool-total e --pool-per-key");
        return false;
    }
    return true;
}
