#pragma once
// What the module and the gateway program agree on besides the packets
// (PacoteDados.h): the error page and its markers, the "true"/"false" login
// answers, the test that decides whether a statement is a select; and the two
// things the user sees around a remote request, which the widget layer
// provides (the data layer shows no window).

#include <QString>

#include <functional>

// ---- the error page ---------------------------------------------------------
// The gateway answers any failure with a small HTML page whose title is
// "QTV.Net"; the message sits between two fixed markers.

inline const QString TITULO_PAGINA_ERRO = QStringLiteral("<TITLE>QTV.Net</TITLE>");
inline const QString INICIO_MENSAGEM_ERRO =
    QStringLiteral("<p align=center><strong><font face=Arial color=#990000 size=6>");
inline const QString FIM_MENSAGEM_ERRO = QStringLiteral("</font></strong></p>");

// The page for a message; <, > and & of the message are written as entities
// so that no message can close the markers early.
QString PaginaDeErro(const QString& mensagem);
bool EhPaginaDeErro(const QString& resposta);
// The text between the markers (entities decoded); without the markers the
// start of the answer, so that a message still says something.
QString MensagemDaPaginaDeErro(const QString& resposta);

// ---- statements -----------------------------------------------------------

// True when the statement, trimmed and in lower case, starts with "select ".
// Both sides decide with it whether the answer is a table.
bool EhSelect(const QString& sql);

// ---- what the user sees ---------------------------------------------------
// Replaceable function objects, empty by default. The widget layer installs
// them (InstalarJanelaEspera in src/ui/JanelaEspera.h); tests install
// recorders.
struct TAvisosServidorWeb {
    // Around every remote request of a connection with ShowWait: shows the
    // wait window before, closes it when the answer is in (also on failure).
    std::function<void()> AntesDaRequisicao;
    std::function<void()> DepoisDaRequisicao;
    // The error box of a refused login. When nobody installed one, the
    // refusal is raised as EDatabaseError with the same text instead, so a
    // program without windows cannot miss it.
    std::function<void(const QString& texto)> MostrarErro;
};

TAvisosServidorWeb& AvisosServidorWeb();

// Replaces the installed function objects for a scope.
class TSubstituirAvisosServidorWeb {
public:
    explicit TSubstituirAvisosServidorWeb(TAvisosServidorWeb novos);
    ~TSubstituirAvisosServidorWeb();
    TSubstituirAvisosServidorWeb(const TSubstituirAvisosServidorWeb&) = delete;
    TSubstituirAvisosServidorWeb& operator=(const TSubstituirAvisosServidorWeb&) = delete;

private:
    TAvisosServidorWeb anteriores_;
};

// Calls AntesDaRequisicao when `mostrar` and DepoisDaRequisicao when the scope
// ends, however it ends.
class TEsperaServidorWeb {
public:
    explicit TEsperaServidorWeb(bool mostrar);
    ~TEsperaServidorWeb();
    TEsperaServidorWeb(const TEsperaServidorWeb&) = delete;
    TEsperaServidorWeb& operator=(const TEsperaServidorWeb&) = delete;

private:
    bool mostrando_ = false;
};
