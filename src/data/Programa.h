#pragma once
// What every program of the project does around its Qt application object:
// a runtime directory of its own when the session gives none, Qt's known
// harmless platform warnings kept off standard error, and a clean stop on
// SIGINT/SIGTERM.

#include <QString>

#include <functional>

// First thing in main, before any thread exists:
//   - a private runtime directory when XDG_RUNTIME_DIR is unset (Qt warns on
//     every start otherwise);
//   - a message handler that drops the warnings of the headless platforms
//     that say nothing to a user; every other message goes on as before;
//   - SIGINT and SIGTERM blocked in every thread and taken by one thread of
//     ours with sigwait. The Firebird client library puts handlers of its own
//     on both signals at its first attachment: they detach everything and
//     leave the process running, and a signal that lands in the middle of
//     the engine's threads can leave a later detach spinning on the lock
//     table. A blocked signal reaches neither. Until InstalarParadaPorSinal
//     is called a signal ends the process at once, as by default (nothing is
//     open yet).
// Child processes get the signals unblocked again.
void PrepararProcesso();

// True when `mensagem` is one of the platform warnings PrepararProcesso drops.
bool AvisoInofensivo(const QString& mensagem);

// What a signal does once the program has something to close; `parar` gets
// the signal's number:
//   - LacoDeEventos: on the event loop's thread, through a self-pipe and a
//     QSocketNotifier (needs a QCoreApplication and a running loop);
//   - LinhaPropria: on the signal thread itself, for programs that do their
//     work without an event loop.
// A second signal while the first is being handled ends the process at once.
// Only the first call counts.
enum class TModoParada { LacoDeEventos, LinhaPropria };
void InstalarParadaPorSinal(TModoParada modo, std::function<void(int sinal)> parar);

// "SIGINT", "SIGTERM" or the number.
QString NomeDoSinal(int sinal);

// Detaches every attachment of the Firebird client in this process. Returns
// after about `milissegundos` at the latest: false when the client was still
// busy then (a call waiting on a server that does not answer).
bool EncerrarConexoesFirebird(unsigned milissegundos = 3000);
