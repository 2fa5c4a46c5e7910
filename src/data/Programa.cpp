#include "Programa.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <ibase.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Messages of Qt's offscreen, minimal and VNC platforms about features they
// lack: a user can do nothing about them, and they hide real warnings.
const char* const AVISOS_INOFENSIVOS[] = {
    "This plugin does not support propagateSizeHints()",
    "This plugin does not support raise()",
    "This plugin does not support grabbing the keyboard",
    "This plugin does not support setParent!",
};

QtMessageHandler g_anterior = nullptr;

void Filtrar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem) {
    if (tipo == QtWarningMsg && AvisoInofensivo(mensagem)) return;
    if (g_anterior) g_anterior(tipo, contexto, mensagem);
}

sigset_t SinaisDeParada() {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGTERM);
    return s;
}

void DesbloquearNoFilho() {
    const sigset_t s = SinaisDeParada();
    pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
}

std::mutex g_trava;
TModoParada g_modo = TModoParada::LinhaPropria;
std::function<void(int)> g_parar;  // empty: nothing to close yet
int g_tubo[2] = {-1, -1};
std::atomic<bool> g_parando{false};

void Esperar() {
    const sigset_t s = SinaisDeParada();
    for (;;) {
        int sinal = 0;
        if (sigwait(&s, &sinal) != 0) continue;
        std::function<void(int)> parar;
        TModoParada modo;
        {
            std::lock_guard<std::mutex> t(g_trava);
            parar = g_parar;
            modo = g_modo;
        }
        if (!parar || g_parando.exchange(true)) ::_exit(128 + sinal);
        if (modo == TModoParada::LinhaPropria) {
            parar(sinal);
        } else {
            const unsigned char b = static_cast<unsigned char>(sinal);
            if (::write(g_tubo[1], &b, 1) != 1) ::_exit(128 + sinal);
        }
    }
}

}  // namespace

bool AvisoInofensivo(const QString& mensagem) {
    for (const char* a : AVISOS_INOFENSIVOS)
        if (mensagem.startsWith(QLatin1String(a))) return true;
    return false;
}

void PrepararProcesso() {
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt wants a directory only this user can enter; one per user, made
        // once and reused, and only when it really is ours.
        const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/qtv-runtime-" + QByteArray::number(getuid());
        ::mkdir(dir.constData(), 0700);
        struct stat st {};
        if (::lstat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) {
            ::chmod(dir.constData(), 0700);
            qputenv("XDG_RUNTIME_DIR", dir);
        }
    }
    g_anterior = qInstallMessageHandler(Filtrar);

    static std::once_flag feito;
    std::call_once(feito, [] {
        const sigset_t s = SinaisDeParada();
        pthread_sigmask(SIG_BLOCK, &s, nullptr);
        pthread_atfork(nullptr, nullptr, DesbloquearNoFilho);
        std::thread(Esperar).detach();
    });
}

void InstalarParadaPorSinal(TModoParada modo, std::function<void(int)> parar) {
    std::lock_guard<std::mutex> t(g_trava);
    if (g_parar || !parar) return;
    if (modo == TModoParada::LacoDeEventos) {
        if (::pipe2(g_tubo, O_CLOEXEC) != 0) return;
        auto* aviso = new QSocketNotifier(g_tubo[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(aviso, &QSocketNotifier::activated, aviso, [] {
            unsigned char b = 0;
            if (::read(g_tubo[0], &b, 1) != 1) return;
            std::function<void(int)> p;
            {
                std::lock_guard<std::mutex> t(g_trava);
                p = g_parar;
            }
            if (p) p(b);
        });
    }
    g_modo = modo;
    g_parar = std::move(parar);
}

QString NomeDoSinal(int sinal) {
    if (sinal == SIGINT) return QStringLiteral("SIGINT");
    if (sinal == SIGTERM) return QStringLiteral("SIGTERM");
    return QString::number(sinal);
}

bool EncerrarConexoesFirebird(unsigned milissegundos) {
    // The client's shutdown waits for calls in progress, and a call blocked
    // on a server that does not answer keeps it waiting far past its own
    // timeout: it runs on a thread of its own, and is given up on in time.
    auto feito = std::make_shared<std::promise<void>>();
    std::future<void> fim = feito->get_future();
    std::thread([feito, milissegundos] {
        fb_shutdown(milissegundos, fb_shutrsn_app_stopped);
        feito->set_value();
    }).detach();
    return fim.wait_for(std::chrono::milliseconds(milissegundos + 500)) == std::future_status::ready;
}
