#include "VexoIBClasses.h"

#include <QFileInfo>
#include <QSettings>

void TVexoMultiTierProps::LerConfiguracao(const QString& arquivoIni) {
    // A missing file reads as empty: every key takes its default, which keeps
    // the connection in direct mode.
    // QSettings maps the ini section "General" to its top-level keys.
    QSettings ini(arquivoIni, QSettings::IniFormat);
    auto booleano = [&](const char* chave) {
        const QString v = ini.value(QLatin1String(chave)).toString().trimmed().toLower();
        return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("sim")
               || v == QLatin1String("-1");
    };
    Active = booleano("WebServerActive");
    ShowWait = booleano("WebServerShowWait");
    URLBase = ini.value(QStringLiteral("URLBase")).toString();
    UseProxy = booleano("ProxyEnabled");
    ProxyHost = ini.value(QStringLiteral("ProxyHost")).toString();
    ProxyPort = ini.value(QStringLiteral("ProxyPorta"), 0).toInt();
    ProxyUser = ini.value(QStringLiteral("ProxyUsuario")).toString();
    ProxyPass = ini.value(QStringLiteral("ProxySenha")).toString();
}
