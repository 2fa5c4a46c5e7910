#include "VexoIBClasses.h"

#include "ArquivoIni.h"

void TVexoMultiTierProps::LerConfiguracao(const QString& arquivoIni) {
    // A missing file reads as empty: every key takes its default, which keeps
    // the connection in direct mode.
    const TArquivoIni ini = TArquivoIni::Ler(arquivoIni);
    const QString geral = QStringLiteral("General");
    Active = ini.Booleano(geral, QStringLiteral("WebServerActive"));
    ShowWait = ini.Booleano(geral, QStringLiteral("WebServerShowWait"));
    URLBase = ini.Texto(geral, QStringLiteral("URLBase"));
    UseProxy = ini.Booleano(geral, QStringLiteral("ProxyEnabled"));
    ProxyHost = ini.Texto(geral, QStringLiteral("ProxyHost"));
    ProxyPort = ini.Inteiro(geral, QStringLiteral("ProxyPorta"));
    ProxyUser = ini.Texto(geral, QStringLiteral("ProxyUsuario"));
    ProxyPass = ini.Texto(geral, QStringLiteral("ProxySenha"));
}
