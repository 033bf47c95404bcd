#pragma once

#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QUrl>
#include <QTemporaryDir>

#include <unistd.h>

// A real PostgreSQL server (Debian's postgresql) on 127.0.0.1 and a free port, its cluster in
// a folder of its own, run as the unprivileged user postgres when the test runs as root (the
// server refuses root), and stopped at the end. Its owner role "orca5_owner" has the database
// "orca5"; passwords are asked over TCP. `problem` says why it could not start.
class LocalPostgresServer {
public:
    static constexpr char kOwnerPassword[] = "owner secret";

    LocalPostgresServer() {
        const QString bin = ServerPrograms();
        if (bin.isEmpty()) {
            problem = "no PostgreSQL server programs in /usr/lib/postgresql (Debian's postgresql package)";
            return;
        }
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        const QString root = folder_.path(), data = root + "/data";
        QFile password(root + "/password");
        password.open(QIODevice::WriteOnly);
        password.write(kOwnerPassword);
        password.close();
        if (geteuid() == 0) QProcess::execute("chown", {"-R", "postgres:postgres", root});
        if (!Run(bin + "/initdb", {"-D", data, "-U", "orca5_owner", "--pwfile", password.fileName(), "--auth-local=trust",
                                   "--auth-host=scram-sha-256", "-E", "UTF8", "--no-sync"}) ||
            !Start())
            return;
        if (const QString error = Sql("postgres", "CREATE DATABASE orca5"); !error.isEmpty()) problem = error;
    }

    ~LocalPostgresServer() { Stop(); }

    // Starts the server on its port again, or stops it as its administrator would.
    bool Start() {
        const QString root = folder_.path();
        started_ = Run(ServerPrograms() + "/pg_ctl",
                       {"-D", root + "/data", "-l", root + "/server.log", "-w", "-o",
                        QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories=%2 -c fsync=off").arg(port).arg(root),
                        "start"});
        if (!started_) problem += QString::fromUtf8(Contents(root + "/server.log"));
        return started_;
    }

    void Stop() {
        if (started_) Run(ServerPrograms() + "/pg_ctl", {"-D", folder_.path() + "/data", "-m", "fast", "-w", "stop"});
        started_ = false;
    }

    // postgresql://USER:PASSWORD@127.0.0.1:PORT/orca5, or without a password.
    QString Url(const QString& user = "orca5_owner", const QString& password = QString::fromUtf8(kOwnerPassword)) const {
        const QString secret = password.isEmpty() ? QString() : ":" + QString::fromUtf8(QUrl::toPercentEncoding(password));
        return QStringLiteral("postgresql://%1%2@127.0.0.1:%3/orca5").arg(user, secret).arg(port);
    }

    // Runs SQL as the owner; the server's error, or nothing.
    QString Sql(const QString& database, const QString& sql) const {
        const QByteArray conninfo = QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=orca5_owner password='%3'")
                                        .arg(port).arg(database, kOwnerPassword).toUtf8();
        PGconn* connection = PQconnectdb(conninfo.constData());
        QString error;
        if (PQstatus(connection) != CONNECTION_OK) {
            error = QString::fromUtf8(PQerrorMessage(connection));
        } else {
            PGresult* result = PQexec(connection, sql.toUtf8().constData());
            const ExecStatusType status = PQresultStatus(result);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) error = QString::fromUtf8(PQresultErrorMessage(result));
            PQclear(result);
        }
        PQfinish(connection);
        return error;
    }

    // The first column of the first row of a query, as text.
    QString Value(const QString& sql) const {
        const QByteArray conninfo = QStringLiteral("host=127.0.0.1 port=%1 dbname=orca5 user=orca5_owner password='%2'")
                                        .arg(port).arg(kOwnerPassword).toUtf8();
        PGconn* connection = PQconnectdb(conninfo.constData());
        PGresult* result = PQexec(connection, sql.toUtf8().constData());
        const QString value = PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
        PQclear(result);
        PQfinish(connection);
        return value;
    }

    QString problem;
    quint16 port = 0;

private:
    static QString ServerPrograms() {
        const QStringList versions = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
        for (const QString& version : versions)
            if (QFile::exists("/usr/lib/postgresql/" + version + "/bin/initdb")) return "/usr/lib/postgresql/" + version + "/bin";
        return {};
    }

    static QByteArray Contents(const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // A server program, as postgres when this is root; false with what it said in `problem`.
    bool Run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (geteuid() == 0)
            process.start("runuser", QStringList{"-u", "postgres", "--", program} + arguments);
        else
            process.start(program, arguments);
        if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
        problem = program + " failed: " + QString::fromUtf8(process.readAll());
        return false;
    }

    QTemporaryDir folder_;
    bool started_ = false;
};
