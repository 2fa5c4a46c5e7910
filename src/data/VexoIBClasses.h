#pragma once
// Settings of the multi-tier mode that every connection owns. In that mode the
// statements go as form posts to an HTTP gateway instead of a database client.

#include <QString>

struct TVexoMultiTierProps {
    bool Active = false;
    QString WebServer = QStringLiteral("iqtvwebserver.dll");
    QString AltWebServer = QStringLiteral("qtvwebserver.exe");
    bool Compressed = false;
    QString ProxyHost;
    int ProxyPort = 0;
    QString ProxyUser;
    QString ProxyPass;
    bool UseProxy = false;
    bool ShowWait = false;
    QString URLBase;  // not published: comes from the configuration file only

    // Reads the keys of section "General" of the configuration file (QTV.ini
    // in the host directory). WebServer, AltWebServer and Compressed are not
    // in the file and keep their values.
    void LerConfiguracao(const QString& arquivoIni);
};
