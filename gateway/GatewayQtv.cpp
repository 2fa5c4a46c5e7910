#include "GatewayQtv.h"

#include "PacoteDados.h"
#include "ServidorWeb.h"
#include "VexoIBQuery.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Firebird's "user name and password are not defined" (isc_login): the only
// failure a login request answers with "false".
constexpr long long ERRO_LOGIN_FIREBIRD = 335544472;

const QString SERVICO_MEMO = QStringLiteral("/qtvwebservermemo.exe/");

using TFormulario = QList<QPair<QString, QString>>;

QString Decodificar(const std::string& s) {
    QByteArray b = QByteArray::fromStdString(s);
    b.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(b));
}

TFormulario LerFormulario(const std::string& corpo) {
    TFormulario campos;
    size_t inicio = 0;
    while (inicio <= corpo.size()) {
        size_t fim = corpo.find('&', inicio);
        if (fim == std::string::npos) fim = corpo.size();
        const std::string par = corpo.substr(inicio, fim - inicio);
        if (!par.empty()) {
            const size_t igual = par.find('=');
            campos.append({Decodificar(par.substr(0, igual)),
                           igual == std::string::npos ? QString() : Decodificar(par.substr(igual + 1))});
        }
        inicio = fim + 1;
    }
    return campos;
}

QString Campo(const TFormulario& f, const char* nome) {
    for (const auto& c : f)
        if (c.first == QLatin1String(nome)) return c.second;
    return QString();
}

void ResponderPagina(httplib::Response& res, int status, const QString& mensagem) {
    res.status = status;
    res.set_content(PaginaDeErro(mensagem).toStdString(), "text/html; charset=utf-8");
}

void ResponderTexto(httplib::Response& res, const QByteArray& texto) {
    res.status = 200;
    res.set_content(texto.toStdString(), "text/plain; charset=utf-8");
}

// A connection as the module's own: no login prompt, dialect 3, the
// request's credentials, and no QTV.ini of this machine.
void Configurar(TVexoIBDatabase& db, const QString& nome, const TFormulario& f) {
    db.UseRegProps = false;
    db.LoginPrompt = false;
    db.SQLDialect = 3;
    db.DatabaseName = nome;
    db.Params = QStringList{QStringLiteral("user_name=") + Campo(f, "u"), QStringLiteral("password=") + Campo(f, "p")};
}

}  // namespace

struct TGatewayQtv::Impl {
    TOpcoesGateway op;
    std::unique_ptr<httplib::Server> servidor;
    std::thread linha;

    void Registrar(const QString& texto) const {
        const QString linha = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + texto;
        if (op.Registro)
            op.Registro(linha);
        else
            std::fprintf(stderr, "%s\n", linha.toLocal8Bit().constData());
    }

    void Login(const TFormulario& f, httplib::Response& res) const {
        const QString nome = ResolverBanco(Campo(f, "db"), op.Servidor, op.ConfiarUsuariosLocais);
        TVexoIBDatabase db;
        Configurar(db, nome, f);
        try {
            db.Open();
        } catch (const EIBError& e) {
            if (e.CodigoErro() != ERRO_LOGIN_FIREBIRD) throw;
            ResponderTexto(res, "false");
            return;
        }
        db.Close();
        ResponderTexto(res, "true");
    }

    void Sql(const TFormulario& f, httplib::Response& res) const {
        const QString nome = ResolverBanco(Campo(f, "db"), op.Servidor, op.ConfiarUsuariosLocais);
        const QString comando = Campo(f, "q");
        if (comando.trimmed().isEmpty()) {
            ResponderPagina(res, 400, QStringLiteral("Comando SQL não informado"));
            return;
        }
        TVexoIBDatabase db;
        Configurar(db, nome, f);
        db.Open();
        TVexoIBTransaction tr;
        tr.SetDefaultDatabase(&db);
        TVexoIBQuery q;
        q.Database = &db;
        q.Transaction = &tr;
        q.SQL().Add(comando);
        if (!EhSelect(comando)) {
            // Everything else runs and commits; the answer is the row count.
            tr.SetActive(true);
            q.ExecSQL();
            tr.Commit();
            ResponderTexto(res, QByteArray::number(q.RowsAffected()));
            return;
        }
        q.Open();  // fetches and commits
        const bool compactado = Campo(f, "z").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        const QByteArray pacote = compactado ? PacoteCompactado(q) : PacoteTexto(q);
        if (pacote.size() > op.LimiteResposta) {
            ResponderPagina(res, 200, QStringLiteral("O resultado (%1 bytes) passa do limite de %2 bytes deste servidor web")
                                          .arg(pacote.size())
                                          .arg(op.LimiteResposta));
            return;
        }
        res.status = 200;
        res.set_content(pacote.toStdString(),
                        compactado ? "application/octet-stream" : "text/plain; charset=utf-8");
    }

    // The memo folder and file of a request, checked against the root.
    QString ArquivoMemo(const TFormulario& f, bool criarPasta) const {
        const QString pasta = ResolverPastaMemo(op.RaizMemos, Campo(f, "path"));
        const QString nome = NomeArquivoMemo(Campo(f, "cnpj"));
        if (criarPasta) {
            QDir().mkpath(op.RaizMemos);
            if (!QDir().mkpath(pasta)) throw EQTVErro(QStringLiteral("Não foi possível criar a pasta de memos"));
        }
        const QString arquivo = QDir(pasta).filePath(nome);
        // A link inside the root must not lead out of it.
        if (QFileInfo::exists(pasta) && !DentroDaRaiz(op.RaizMemos, pasta))
            throw ERecusa(QStringLiteral("Caminho de memo recusado: fora da pasta de memos"));
        if (QFileInfo::exists(arquivo) && !DentroDaRaiz(op.RaizMemos, QFileInfo(arquivo).absolutePath()))
            throw ERecusa(QStringLiteral("Caminho de memo recusado: fora da pasta de memos"));
        if (QFileInfo(arquivo).isSymLink()) throw ERecusa(QStringLiteral("Caminho de memo recusado: link simbólico"));
        return arquivo;
    }

    void Memo(const QString& operacao, const TFormulario& f, httplib::Response& res) const {
        if (op.RaizMemos.isEmpty()) {
            ResponderPagina(res, 404, QStringLiteral("Serviço de memos não configurado neste servidor web"));
            return;
        }
        if (operacao == QLatin1String("setmemo")) {
            const QString arquivo = ArquivoMemo(f, true);
            QSaveFile saida(arquivo);
            const QByteArray memo = Campo(f, "memo").toUtf8();
            if (!saida.open(QIODevice::WriteOnly) || saida.write(memo) != memo.size() || !saida.commit())
                throw EQTVErro(QStringLiteral("Não foi possível gravar o memo: %1").arg(saida.errorString()));
            ResponderTexto(res, "Memo gravado");
            return;
        }
        const QString arquivo = ArquivoMemo(f, false);
        QFile entrada(arquivo);
        if (!entrada.exists()) {
            ResponderTexto(res, QByteArray());  // an unknown customer has an empty memo
            return;
        }
        if (!entrada.open(QIODevice::ReadOnly))
            throw EQTVErro(QStringLiteral("Não foi possível ler o memo: %1").arg(entrada.errorString()));
        ResponderTexto(res, entrada.readAll());
    }

    void Atender(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& leitor) const {
        const QString caminho = QString::fromStdString(req.path);
        std::string corpo;
        bool excedeu = false;
        const bool lido = leitor([&](const char* dados, size_t n) {
            if (qint64(corpo.size() + n) > op.LimiteRequisicao) {
                excedeu = true;
                return false;
            }
            corpo.append(dados, n);
            return true;
        });
        // The library refuses a declared length over the limit before reading.
        if (excedeu || !lido) {
            ResponderPagina(res, 413, QStringLiteral("Pedido maior que o limite de %1 bytes").arg(op.LimiteRequisicao));
            return;
        }
        const TFormulario f = LerFormulario(corpo);
        const QString ws = QLatin1Char('/') + op.NomeWebServer + QLatin1Char('/');
        try {
            if (caminho.endsWith(ws + QStringLiteral("login"), Qt::CaseInsensitive))
                Login(f, res);
            else if (caminho.endsWith(ws + QStringLiteral("sql"), Qt::CaseInsensitive))
                Sql(f, res);
            else if (caminho.endsWith(SERVICO_MEMO + QStringLiteral("setmemo"), Qt::CaseInsensitive))
                Memo(QStringLiteral("setmemo"), f, res);
            else if (caminho.endsWith(SERVICO_MEMO + QStringLiteral("getmemo"), Qt::CaseInsensitive))
                Memo(QStringLiteral("getmemo"), f, res);
            else
                ResponderPagina(res, 404, QStringLiteral("Operação desconhecida: %1").arg(caminho.left(200)));
        } catch (const ERecusa& e) {
            ResponderPagina(res, 403, e.Mensagem());
        } catch (const EQTVErro& e) {
            // Database errors are answers too: the module shows the message.
            ResponderPagina(res, 200, e.Mensagem());
        } catch (const std::exception& e) {
            ResponderPagina(res, 500, QStringLiteral("Erro interno do servidor web: %1").arg(QString::fromLocal8Bit(e.what())));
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
    std::unique_ptr<httplib::Server> s;
    if (!op.CertificadoTls.isEmpty()) {
        auto ssl = std::make_unique<httplib::SSLServer>(op.CertificadoTls.toLocal8Bit().constData(),
                                                        op.ChaveTls.toLocal8Bit().constData());
        if (!ssl->is_valid())
            throw EQTVErro(QStringLiteral("Certificado ou chave TLS inválidos: %1, %2").arg(op.CertificadoTls, op.ChaveTls));
        s = std::move(ssl);
    } else {
        s = std::make_unique<httplib::Server>();
    }
    // Without it every kept-alive request waits for the delayed ACK.
    s->set_tcp_nodelay(true);
    s->set_payload_max_length(size_t(op.LimiteRequisicao));
    s->set_keep_alive_max_count(1000);
    // An idle kept-alive connection is closed after 5 s; stopping the server
    // waits for those, so a longer wait would delay every shutdown.
    s->set_keep_alive_timeout(5);
    s->set_read_timeout(60, 0);
    s->set_write_timeout(300, 0);
    Impl* impl = d.get();
    s->Post(R"(.*)", [this, impl](const httplib::Request& req, httplib::Response& res,
                                  const httplib::ContentReader& leitor) {
        QElapsedTimer relogio;
        relogio.start();
        impl->Atender(req, res, leitor);
        ++atendidas_;
        // The user and the database say who asked for what; the password and
        // the statement stay out of the log.
        impl->Registrar(QStringLiteral("%1 POST %2 -> %3, %4 bytes, %5 ms")
                            .arg(QString::fromStdString(req.remote_addr), QString::fromStdString(req.path).left(200))
                            .arg(res.status)
                            .arg(qulonglong(res.body.size()))
                            .arg(relogio.elapsed()));
    });
    const std::string host = op.Endereco.toStdString();
    int porta = op.Porta;
    if (porta == 0)
        porta = s->bind_to_any_port(host);
    else if (!s->bind_to_port(host, porta))
        porta = -1;
    if (porta <= 0)
        throw EQTVErro(QStringLiteral("Não foi possível escutar em %1:%2").arg(op.Endereco).arg(op.Porta));
    porta_ = porta;
    httplib::Server* bruto = s.get();
    d->servidor = std::move(s);
    d->linha = std::thread([bruto] { bruto->listen_after_bind(); });
    // stop() is lost on a server whose loop has not started yet, so the
    // server is running before anyone can ask it to stop.
    for (int i = 0; i < 5000 && !bruto->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    d->Registrar(QStringLiteral("qtv-webserver escutando em %1://%2:%3 (Firebird %4/%5%6)")
                     .arg(op.CertificadoTls.isEmpty() ? QStringLiteral("http") : QStringLiteral("https"), op.Endereco)
                     .arg(porta_)
                     .arg(op.Servidor.Host)
                     .arg(op.Servidor.Porta)
                     .arg(op.ConfiarUsuariosLocais ? QStringLiteral(", bancos locais aceitos") : QString()));
    return porta_;
}

void TGatewayQtv::Parar() {
    if (!d->servidor) return;
    d->servidor->stop();
    if (d->linha.joinable()) d->linha.join();
    d->servidor.reset();
}

// ---------------------------------------------------------------------------

QString AjudaGateway() {
    return QStringLiteral(
        "Uso: qtv-webserver [--listen HOST:PORTA] [--tls-cert ARQ --tls-key ARQ] [--memo-root PASTA]\n"
        "                   [--server HOST/PORTA] [--trust-local-users] [--webserver NOME]\n"
        "                   [--max-request BYTES] [--max-answer BYTES]\n"
        "\n"
        "  --listen            endereço e porta (padrão 127.0.0.1:8090)\n"
        "  --tls-cert/--tls-key  certificado e chave PEM: serve HTTPS\n"
        "  --memo-root         pasta dos memos de clientes (sem ela, não há serviço de memos)\n"
        "  --server            o servidor Firebird que o gateway alcança (padrão 127.0.0.1/3050)\n"
        "  --trust-local-users aceita bancos locais (embarcados), que não conferem senha;\n"
        "                      só para demonstração de um usuário em 127.0.0.1\n"
        "  --webserver         nome do segmento do servidor web (padrão iqtvwebserver.dll)\n"
        "  --max-request       maior pedido aceito (padrão 8 MiB)\n"
        "  --max-answer        maior resposta enviada (padrão 256 MiB)\n");
}

bool LerOpcoesGateway(const QStringList& argumentos, TOpcoesGateway& op, QString& erro) {
    for (int i = 0; i < argumentos.size(); ++i) {
        QString nome = argumentos[i];
        QString valor;
        bool temValor = false;
        const int igual = nome.indexOf(QLatin1Char('='));
        if (nome.startsWith(QLatin1String("--")) && igual > 0) {
            valor = nome.mid(igual + 1);
            nome = nome.left(igual);
            temValor = true;
        }
        auto pegar = [&]() -> bool {
            if (temValor) return true;
            if (i + 1 >= argumentos.size()) {
                erro = QStringLiteral("%1 precisa de um valor").arg(nome);
                return false;
            }
            valor = argumentos[++i];
            return true;
        };
        auto bytes = [&](qint64& destino) -> bool {
            if (!pegar()) return false;
            bool ok = false;
            const qint64 n = valor.toLongLong(&ok);
            if (!ok || n < 1024) {
                erro = QStringLiteral("%1: número de bytes inválido (mínimo 1024): %2").arg(nome, valor);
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
                erro = QStringLiteral("--listen: esperava HOST:PORTA, recebi %1").arg(valor);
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
        } else if (nome == QLatin1String("--server")) {
            if (!pegar()) return false;
            if (!LerServidorFirebird(valor, op.Servidor)) {
                erro = QStringLiteral("--server: esperava HOST/PORTA, recebi %1").arg(valor);
                return false;
            }
        } else if (nome == QLatin1String("--trust-local-users") && !temValor) {
            op.ConfiarUsuariosLocais = true;
        } else if (nome == QLatin1String("--webserver")) {
            if (!pegar()) return false;
            if (valor.isEmpty() || valor.contains(QLatin1Char('/'))) {
                erro = QStringLiteral("--webserver: nome inválido: %1").arg(valor);
                return false;
            }
            op.NomeWebServer = valor;
        } else if (nome == QLatin1String("--max-request")) {
            if (!bytes(op.LimiteRequisicao)) return false;
        } else if (nome == QLatin1String("--max-answer")) {
            if (!bytes(op.LimiteResposta)) return false;
        } else {
            erro = QStringLiteral("opção desconhecida: %1").arg(argumentos[i]);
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
    return true;
}
