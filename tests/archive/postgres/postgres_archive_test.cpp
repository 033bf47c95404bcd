// The archive on a real PostgreSQL server the test starts: the same rules and rows as the
// SQLite archive, eight stations writing at once, and a station's role that records but cannot
// change the schema.
#include "archive/archive_location.h"
#include "batch/archive_rows.h"
#include "batch/pass_rows.h"
#include "archive/channel_history.h"
#include "exports/csv_export.h"
#include "archive/postgres/postgres_archive.h"
#include "archive/sqlite/sqlite_archive.h"
#include "intake/frame_recognition.h"
#include "support/postgres_server.h"
#include "support/qt_printing.h"
#include "support/random_archive.h"

#include <gtest/gtest.h>

#include <QTcpServer>

#include <sqlite3.h>

#include <thread>

namespace {

constexpr std::int64_t kStart = 1612569600000;  // 2021-02-06 00:00:00 UTC

std::unique_ptr<PostgresArchive> OpenShared(const QString& url, PostgresArchive::Mode mode) {
    QString error;
    auto archive = PostgresArchive::Open(url, mode, error);
    EXPECT_TRUE(archive) << error.toStdString();
    return archive;
}

// Everything a user can take out of an archive, as text.
std::string TakenOut(ArchiveReader& archive) {
    std::string out;
    const auto write = [&](std::string_view text) { out += text; };
    ArchiveQuery query;
    query.channels.assign(AllChannels().begin(), AllChannels().end());
    for (const RowFormat format : {RowFormat::Csv, RowFormat::JsonLines}) EXPECT_EQ(WriteArchivedPackets(archive, query, format, '.', write), "");
    EXPECT_EQ(WriteArchivedTextBeacons(archive, query, LogStyle{}, write), "");
    std::vector<HistoryColumn> history;
    for (const auto& [channel, days] : {std::pair{channel::Urbi, 20}, {channel::Urbi, 3}, {channel::JobId, 20}, {channel::JobId, 3}}) {
        EXPECT_EQ(ReadChannelHistory(archive, channel, {kStart, kStart + days * kDayMs}, 500, history), "");
        for (const HistoryColumn& column : history)
            out += std::to_string(column.values.packets) + ' ' + std::to_string(column.values.minimum) + ' ' +
                   std::to_string(column.values.maximum) + '\n';
    }
    // passes and stations, the first station of each packet, one station's days
    for (const RowFormat format : {RowFormat::Csv, RowFormat::JsonLines}) {
        EXPECT_EQ(WritePasses(archive, {}, format, write), "");
        EXPECT_EQ(WriteStations(archive, {{kStart, kStart + 3 * kDayMs}, kPassGapMs, std::nullopt}, format, write), "");
    }
    EXPECT_EQ(archive.ForEachPacket({{}, AllChannels(), true}, [&](const ArchivedPacket& p) { out += p.firstStation + ','; }), "");
    std::vector<std::string> stations;
    EXPECT_EQ(archive.Stations(stations), "");
    for (const std::string& station : stations) out += station + ';';
    EXPECT_EQ(archive.ForEachStationDay("DL1ABC", {}, [&](std::int64_t day, std::int64_t packets) {
        out += std::to_string(day) + ' ' + std::to_string(packets) + '\n';
    }), "");
    out += std::to_string(archive.CountPackets({})) + ' ' + std::to_string(archive.OldestPacketTime().value_or(0)) + ' ' +
           std::to_string(archive.NewestPacketTime().value_or(0));
    return out;
}

// The same receptions as the random archive's, heard again by a second station a few seconds
// later (one of them earlier, across a bucket's edge), and a text beacon. How many of them the
// archive had already.
int HearAgain(ArchiveWriter& archive, const std::vector<HeardValue>& heard) {
    Received result;
    int known = 0;
    for (std::size_t i = 0; i < heard.size(); i += 7) {
        const std::string frame =
            BeaconBuilder().u16(79, static_cast<std::uint16_t>(heard[i].value)).u32(20, static_cast<std::uint32_t>(i)).build();
        const std::int64_t shift = i == 70 ? -(heard[i].timeMs % (30 * 60000)) - 1000 : 3000;
        EXPECT_EQ(archive.Receive({frame, heard[i].timeMs + shift, "export.csv:" + std::to_string(i), "DL1ABC"}, result), "");
        known += result == Received::AlreadyArchived;
    }
    EXPECT_EQ(archive.Receive({BytesFromHex(SatelliteHeaderHex) + ">ORCA-5 de NOSAT", kStart + 5000, "pass.kss#1", "N0CALL"}, result), "");
    EXPECT_EQ(archive.Commit(), "");
    return known + (result == Received::AlreadyArchived);
}

// A fresh archive on each engine: an SQLite file and a server the test starts.
struct BothEngines {
    BothEngines() {
        EXPECT_EQ(server.problem, "");
        QString error;
        local = SqliteArchive::Open(folder.filePath("local.sqlite"), SqliteArchive::Mode::ReadWrite, error);
        if (server.problem.isEmpty()) shared = OpenShared(server.Url(), PostgresArchive::Mode::Migrate);
    }
    bool ready() const { return local && shared; }
    std::array<ArchiveWriter*, 2> both() const { return {local.get(), shared.get()}; }

    LocalPostgresServer server;
    QTemporaryDir folder;
    std::unique_ptr<SqliteArchive> local;
    std::unique_ptr<PostgresArchive> shared;
};

}  // namespace

TEST(SharedArchive, TheSameRowsAsTheSqliteArchiveFromTheSameReceptions) {
    BothEngines engines;
    ASSERT_TRUE(engines.ready());
    auto& [server, folder, local, shared] = engines;
    HearAgain(*local, FillRandomArchive(*local, 5, 20, kStart));
    const std::vector<HeardValue> heard = FillRandomArchive(*shared, 5, 20, kStart);
    EXPECT_EQ(HearAgain(*shared, heard), 0);
    const std::string expected = TakenOut(*local);
    EXPECT_GT(expected.size(), 100000u);
    // compared whole, shown by their sizes: a difference would fill the screen
    const std::string taken = TakenOut(*shared);
    EXPECT_TRUE(taken == expected) << taken.size() << " characters, " << expected.size() << " from SQLite";
    // the values and summaries lost, as a decoder fix would find them wrong
    EXPECT_EQ(server.Value("WITH lost AS (UPDATE frames SET obc_time = NULL, urbi = NULL, job_id = NULL RETURNING 1) "
                           "SELECT count(*) > 1300 FROM lost"), "t") << "more frames than one statement writes anew";
    server.Value("UPDATE summaries_30min SET packets = 0");
    ASSERT_EQ(shared->Rebuild(), "");
    EXPECT_TRUE(TakenOut(*shared) == expected) << "decoded anew, the same";
    const QString receptions = server.Value("SELECT count(*) FROM receptions");
    EXPECT_EQ(HearAgain(*shared, heard), static_cast<int>((heard.size() + 6) / 7) + 1) << "a file read again: every reception known";
    EXPECT_EQ(server.Value("SELECT count(*) FROM receptions"), receptions);
    EXPECT_TRUE(TakenOut(*shared) == expected);
}

// Eight stations of a network writing their captures of the same passes at once: each heard
// most frames, a few hundred milliseconds apart, some in reverse order, some as a file read
// twice; one heard a frame earlier than the others, across a bucket's edge.
TEST(SharedArchive, EightStationsWritingAtOnceMakeEachTransmissionOnceWithEveryReception) {
    LocalPostgresServer server;
    ASSERT_EQ(server.problem, "");
    OpenShared(server.Url(), PostgresArchive::Mode::Migrate).reset();
    constexpr int kFrames = 2000, kStations = 8;
    const auto heardBy = [](int n, int s) { return (n * 7 + s * 3) % 10 < 6 || s == 0; };
    const auto lateMs = [](int n, int s) -> std::int64_t { return n == 1020 && s == 5 ? -90000 : 150 * s; };
    const auto station = [&](int s) {
        const auto archive = OpenShared(server.Url(), PostgresArchive::Mode::ReadWrite);
        const std::string call = "N" + std::to_string(s).append("CALL");
        Received result;
        for (int pass = 0; pass < (s == 7 ? 2 : 1); ++pass)
            for (int k = 0; k < kFrames; ++k) {
                const int n = s % 2 ? kFrames - 1 - k : k;
                if (!heardBy(n, s)) continue;
                const std::string frame = BeaconBuilder().u16(79, static_cast<std::uint16_t>(n)).u32(20, static_cast<std::uint32_t>(n)).build();
                EXPECT_EQ(archive->Receive({frame, kStart + 60000LL * n + lateMs(n, s), call + ".kss#" + std::to_string(n), call}, result), "");
                EXPECT_EQ(result == Received::AlreadyArchived, pass == 1);
                if (k % 300 == 299) {
                    EXPECT_EQ(archive->Commit(), "");
                }
            }
        EXPECT_EQ(archive->Commit(), "");
    };
    std::vector<std::thread> stations;
    for (int s = 0; s < kStations; ++s) stations.emplace_back(station, s);
    for (std::thread& thread : stations) thread.join();

    int receptions = 0;
    for (int n = 0; n < kFrames; ++n)
        for (int s = 0; s < kStations; ++s) receptions += heardBy(n, s);
    EXPECT_EQ(server.Value("SELECT count(*) FROM frames"), QString::number(kFrames)) << "each transmission once";
    EXPECT_EQ(server.Value("SELECT count(*) FROM receptions"), QString::number(receptions)) << "every reception kept, none twice";
    EXPECT_EQ(server.Value("SELECT count(*) FROM frames f WHERE time <> (SELECT min(time) FROM receptions WHERE frame = f.id)"), "0")
        << "a packet's time is its earliest reception";
    EXPECT_EQ(server.Value("SELECT sum(packets) FROM summaries_1440min"), QString::number(kFrames));
    // frame 1020 came at 17:00, and at 16:58:30 to one station
    const std::int64_t fiveOClock = kStart + 60000LL * 1020;
    for (const auto& [start, packets] : {std::pair{fiveOClock - 1800000, "31"}, {fiveOClock, "29"}})
        EXPECT_EQ(server.Value("SELECT packets FROM summaries_30min WHERE start_ms = " + QString::number(start)), packets);
    const auto archive = OpenShared(server.Url(), PostgresArchive::Mode::ReadOnly);
    archive->ForEachPacket({{}, AllChannels(), true}, [&](const ArchivedPacket& packet) {
        EXPECT_EQ(packet.firstStation, packet.timeMs == fiveOClock - 90000 ? "N5CALL" : "N0CALL");
    });

    // a station that comes later, and hears a frame 10 minutes after the last reception of it,
    // joins it; a minute more and the same bytes are a transmission of their own
    const auto late = OpenShared(server.Url(), PostgresArchive::Mode::ReadWrite);
    Received result;
    const std::string frame = BeaconBuilder().u16(79, 500).u32(20, 500).build();
    const std::int64_t last = kStart + 60000LL * 500 + 150 * 7;
    EXPECT_EQ(late->Receive({frame, last + kSameTransmissionMs, "late.kss#1", "N9LATE"}, result), "");
    EXPECT_EQ(result, Received::HeardAgain);
    EXPECT_EQ(late->Commit(), "");
    EXPECT_EQ(late->Receive({frame, last + kSameTransmissionMs + 60001 + kSameTransmissionMs, "late.kss#2", "N9LATE"}, result), "");
    EXPECT_EQ(result, Received::New);
    EXPECT_EQ(late->Commit(), "");
}

// A batch asks for the hours after those it reads before it needs them; what it asked for
// while it held the writers' lock is no use to its next batch, after another writer's.
TEST(SharedArchive, ABatchNeverKeepsWhatItReadAheadOnceItEnds) {
    LocalPostgresServer server;
    ASSERT_EQ(server.problem, "");
    OpenShared(server.Url(), PostgresArchive::Mode::Migrate).reset();
    const auto first = OpenShared(server.Url(), PostgresArchive::Mode::ReadWrite);
    const auto second = OpenShared(server.Url(), PostgresArchive::Mode::ReadWrite);
    Received result;
    // the first batch takes ids for new frames, the second ends with its hours ahead in hand
    for (const int n : {1, 5}) {
        EXPECT_EQ(first->Receive({NumberedBeacon(n), kStart + n * 60000, "a.kss#" + std::to_string(n), "N1CALL"}, result), "");
        EXPECT_EQ(first->Commit(), "");
    }
    EXPECT_EQ(second->Receive({NumberedBeacon(2), kStart + 5 * kHourMs, "b.kss#1", "N2CALL"}, result), "");
    EXPECT_EQ(second->Commit(), "");
    EXPECT_EQ(first->Receive({NumberedBeacon(2), kStart + 5 * kHourMs + 60000, "a.kss#2", "N1CALL"}, result), "");
    EXPECT_EQ(result, Received::HeardAgain);
    EXPECT_EQ(first->Commit(), "");
    // within a batch, what it asked for ahead joins what the archive has there
    EXPECT_EQ(second->Receive({NumberedBeacon(3), kStart + 6 * kHourMs, "b.kss#2", "N2CALL"}, result), "");
    EXPECT_EQ(second->Commit(), "");
    EXPECT_EQ(first->Receive({NumberedBeacon(4), kStart + kHourMs, "a.kss#4", "N1CALL"}, result), "");
    EXPECT_EQ(first->Receive({NumberedBeacon(3), kStart + 6 * kHourMs - 60000, "a.kss#3", "N1CALL"}, result), "");
    EXPECT_EQ(result, Received::HeardAgain);
    EXPECT_EQ(first->Commit(), "");
    EXPECT_EQ(server.Value("SELECT count(*) FROM frames"), "5");
    EXPECT_EQ(server.Value("SELECT count(*) FROM receptions"), "7");
}

TEST(SharedArchive, AStationRoleRecordsButNeitherMigratesNorWritesToAnOlderSchema) {
    LocalPostgresServer server;
    ASSERT_EQ(server.problem, "");
    ASSERT_EQ(server.Sql("orca5", "CREATE ROLE station LOGIN PASSWORD 'station secret'"), "");
    // nothing made yet: the station cannot make it, and is told who can
    QString error;
    EXPECT_FALSE(PostgresArchive::Open(server.Url("station", "station secret"), PostgresArchive::Mode::Migrate, error));
    EXPECT_TRUE(error.contains("could not be migrated: permission denied")) << error.toStdString();
    EXPECT_TRUE(error.contains("the owner of the database"));
    EXPECT_FALSE(error.contains("secret")) << "no message shows the password";
    EXPECT_FALSE(PostgresArchive::Open(server.Url("station", "wrong secret"), PostgresArchive::Mode::ReadWrite, error));
    EXPECT_TRUE(error.contains("password authentication failed")) << error.toStdString();
    EXPECT_FALSE(error.contains("secret"));

    // the owner makes it and grants what a station needs
    OpenShared(server.Url(), PostgresArchive::Mode::Migrate).reset();
    ASSERT_EQ(server.Sql("orca5", "GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA public TO station;"
                                  "GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO station"),
              "");
    const QString url = server.Url("station", "station secret");
    {
        const auto archive = OpenShared(url, PostgresArchive::Mode::ReadWrite);
        ASSERT_TRUE(archive);
        Received result;
        EXPECT_EQ(archive->Receive({NumberedBeacon(1), kStart, "pass.kss#1", "N0CALL"}, result), "");
        EXPECT_EQ(archive->Receive({NumberedBeacon(1), kStart - 60 * 60000 + 1, "export.csv:2", "DL1ABC"}, result), "")
            << "not heard again: an hour apart";
        EXPECT_EQ(archive->Receive({NumberedBeacon(1), kStart - 1000, "export.csv:3", "DL1ABC"}, result), "");
        EXPECT_EQ(result, Received::HeardAgain);
        EXPECT_EQ(archive->Commit(), "") << "moved into the bucket before: remade without deleting";
    }
    EXPECT_EQ(server.Value("SELECT count(*) FROM frames"), "2");

    // a schema older than the program: named, with what to run, and nothing written
    ASSERT_EQ(server.Sql("orca5", "UPDATE orca5_schema SET version = 1"), "");
    EXPECT_FALSE(PostgresArchive::Open(url, PostgresArchive::Mode::ReadWrite, error));
    EXPECT_EQ(error, QStringLiteral("postgresql://station@127.0.0.1:%1/orca5 is an orca5 archive of version 1; this program "
                                    "writes version 4; its owner runs: orca5-decode --archive postgresql://orca5_owner@127.0.0.1:%1/orca5 --migrate")
                         .arg(server.port));
    EXPECT_FALSE(PostgresArchive::Open(url, PostgresArchive::Mode::Migrate, error));
    EXPECT_TRUE(error.contains("could not be migrated")) << error.toStdString();
    EXPECT_EQ(server.Value("SELECT version FROM orca5_schema"), "1");
    EXPECT_EQ(server.Value("SELECT count(*) FROM frames"), "2");
}

TEST(SharedArchive, BothEnginesJoinTheSameBytesWithinTenMinutesAndNoLater) {
    BothEngines engines;
    ASSERT_TRUE(engines.ready());
    for (ArchiveWriter* archive : engines.both()) {
        // a beacon each, heard again a hair within ten minutes, and another a hair past them
        const std::pair<int, std::int64_t> laters[] = {{1, kSameTransmissionMs - 1}, {2, kSameTransmissionMs + 1}};
        Received result;
        for (const auto& [n, later] : laters)
            for (const std::int64_t at : {std::int64_t{0}, later}) {
                const std::int64_t time = kStart + n * kHourMs + at;
                EXPECT_EQ(archive->Receive({NumberedBeacon(n), time, "pass.kss#" + std::to_string(time), ""}, result), "");
            }
        EXPECT_EQ(archive->Commit(), "");
        std::vector<int> receptions;
        archive->ForEachPacket({{}, AllChannels(), true}, [&](const ArchivedPacket& packet) { receptions.push_back(packet.receptions); });
        EXPECT_EQ(receptions, (std::vector<int>{2, 1, 1})) << archive->name().toStdString();
    }
}

// Stations that hear live from the same address on their own machines (or name their captures
// alike) each keep their reception, within a batch, across batches and when a reception joins
// two packets; only the same station's again adds nothing. An archive of the version before
// is brought to this by its migration, its receptions kept.
TEST(SharedArchive, BothEnginesKeepEachStationsReceptionFromASourceOfTheSameName) {
    BothEngines engines;
    ASSERT_TRUE(engines.ready());
    const std::string live = "live 127.0.0.1:8001";
    const auto hear = [&](ArchiveWriter& archive, int n, std::int64_t atMs, const char* station) {
        Received result;
        EXPECT_EQ(archive.Receive({NumberedBeacon(n), kStart + atMs, live, station}, result), "");
        return result;
    };
    for (ArchiveWriter* archive : engines.both()) {
        EXPECT_EQ(hear(*archive, 9, -60000, "N1CALL"), Received::New);
        EXPECT_EQ(archive->Commit(), "");
    }
    // as the version before left it: a reception known by its frame and source alone
    engines.local.reset();
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(engines.folder.filePath("local.sqlite")).constData(), &db);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE r(frame INTEGER NOT NULL REFERENCES frames(id), source TEXT NOT NULL, time_ms INTEGER NOT NULL, "
                               "station TEXT NOT NULL, PRIMARY KEY(frame, source)) WITHOUT ROWID; INSERT INTO r SELECT frame, source, time_ms, station FROM receptions; "
                               "DROP TABLE receptions; ALTER TABLE r RENAME TO receptions; PRAGMA user_version = 3", nullptr, nullptr, nullptr),
              SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    QString error;
    engines.local = SqliteArchive::Open(engines.folder.filePath("local.sqlite"), SqliteArchive::Mode::ReadWrite, error);
    ASSERT_TRUE(engines.local) << error.toStdString();
    engines.shared.reset();
    EXPECT_EQ(engines.server.Sql("orca5", "ALTER TABLE receptions DROP CONSTRAINT receptions_pkey, ADD PRIMARY KEY (frame, source); "
                                          "UPDATE orca5_schema SET version = 3"), "");
    EXPECT_FALSE(PostgresArchive::Open(engines.server.Url(), PostgresArchive::Mode::ReadWrite, error)) << "a station asks the owner";
    engines.shared = OpenShared(engines.server.Url(), PostgresArchive::Mode::Migrate);
    ASSERT_TRUE(engines.shared);

    for (ArchiveWriter* archive : engines.both()) {
        EXPECT_EQ(hear(*archive, 1, 0, "N1CALL"), Received::New);
        EXPECT_EQ(hear(*archive, 1, 300, "N2CALL"), Received::HeardAgain);
        EXPECT_EQ(hear(*archive, 1, 0, "N1CALL"), Received::AlreadyArchived);
        EXPECT_EQ(hear(*archive, 2, 1000, "N1CALL"), Received::New);
        EXPECT_EQ(hear(*archive, 2, 15 * 60000 + 1000, "N2CALL"), Received::New) << "15 minutes later: a packet of its own";
        EXPECT_EQ(archive->Commit(), "");
        EXPECT_EQ(hear(*archive, 1, 600, "N3CALL"), Received::HeardAgain);
        EXPECT_EQ(hear(*archive, 1, 300, "N2CALL"), Received::AlreadyArchived);
        EXPECT_EQ(hear(*archive, 2, 7 * 60000 + 1000, "N3CALL"), Received::HeardAgain) << "between the two: one packet";
        EXPECT_EQ(hear(*archive, 9, -59800, "N2CALL"), Received::HeardAgain);
        EXPECT_EQ(archive->Commit(), "");
        std::string stations;
        EXPECT_EQ(archive->ForEachPacket({{}, AllChannels(), true}, [&](const ArchivedPacket& p) { stations += p.stations + ';'; }), "");
        EXPECT_EQ(stations, "N1CALL,N2CALL;N1CALL,N2CALL,N3CALL;N1CALL,N2CALL,N3CALL;") << archive->name().toStdString();
    }
}

TEST(SharedArchive, NoMessageShowsAPasswordInAnyForm) {
    const std::pair<const char*, const char*> locations[] = {
        {"postgresql://owner:secret@db.example:5432/orca5", "postgresql://owner@db.example:5432/orca5"},
        {"postgresql://owner@db/orca5?password=secret&sslmode=require", "postgresql://owner@db/orca5?sslmode=require"},
        {"postgres://owner@db/orca5?sslmode=require&password=secret", "postgres://owner@db/orca5?sslmode=require"},
        {"postgresql://owner@db/orca5?password=secret", "postgresql://owner@db/orca5"},
        {"host=db password=secret dbname=orca5", "host=db dbname=orca5"},
        {"host=db password = 'sec ret\\' x' dbname=orca5", "host=db dbname=orca5"},
    };
    for (const auto& [location, shown] : locations) EXPECT_EQ(WithoutPassword(location), shown) << location;

    // a server that cannot be reached: its message names the archive without the password
    for (const char* location : {"postgresql://owner:secret@127.0.0.1:1/orca5", "postgresql://owner@127.0.0.1:1/orca5?password=secret"}) {
        QString error;
        EXPECT_FALSE(OpenArchiveWriter(location, WriterRole::Station, error));
        EXPECT_TRUE(error.startsWith("postgresql://owner@127.0.0.1:1/orca5: ")) << error.toStdString();
        EXPECT_FALSE(error.contains("secret")) << error.toStdString();
    }
}

TEST(SharedArchive, AServerStoppedMidBatchIsToldInPlainWords) {
    LocalPostgresServer server;
    ASSERT_EQ(server.problem, "");
    const auto shared = OpenShared(server.Url(), PostgresArchive::Mode::Migrate);
    ASSERT_TRUE(shared);
    Received result;
    ASSERT_EQ(shared->Receive({NumberedBeacon(1), kStart, "pass.kss#1", ""}, result), "");
    server.Stop();
    const QString error = shared->Commit();
    EXPECT_TRUE(error.startsWith("the server closed the connection")) << error.toStdString();
    EXPECT_FALSE(error.contains("FATAL")) << error.toStdString();
    EXPECT_TRUE(shared->Lost());
}

// A server that takes the connection and never answers (a host gone silent behind a NAT, a
// stopped process) is given up on, not waited for as long as the program runs.
TEST(SharedArchive, AServerThatNeverAnswersIsGivenUpOn) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QString error;
    EXPECT_FALSE(PostgresArchive::Open(QStringLiteral("postgresql://orca5@127.0.0.1:%1/orca5").arg(silent.serverPort()),
                                       PostgresArchive::Mode::ReadWrite, error));
    EXPECT_TRUE(error.contains("timeout expired")) << error.toStdString();
}

TEST(SharedArchive, BothEnginesMakeTheSamePacketsWhateverTheOrderOfTheSources) {
    LocalPostgresServer server;
    ASSERT_EQ(server.problem, "");
    QTemporaryDir folder;
    // a capture of 300 packets a minute apart; an export of every second one 180 s earlier; and
    // one of every fifth 599 s later: each packet's receptions lie 779 s apart at most
    struct Source {
        const char* name;
        int every;
        std::int64_t shiftMs;
    };
    std::array<Source, 3> sources{{{"pass.kss#", 1, 0}, {"early.csv:", 2, -180000}, {"late.csv:", 5, 599000}}};
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return std::string_view(a.name) < b.name; });
    std::string first;
    int order = 0;
    do {
        QString error;
        const auto local = SqliteArchive::Open(folder.filePath(QStringLiteral("order-%1.sqlite").arg(order)), SqliteArchive::Mode::ReadWrite, error);
        ASSERT_EQ(server.Sql("orca5", "DROP SCHEMA public CASCADE; CREATE SCHEMA public"), "");
        const auto shared = OpenShared(server.Url(), PostgresArchive::Mode::Migrate);
        ASSERT_TRUE(local && shared);
        for (ArchiveWriter* archive : {static_cast<ArchiveWriter*>(local.get()), static_cast<ArchiveWriter*>(shared.get())}) {
            Received result;
            // even orders a batch a source, so that packets joined are on the server already; odd
            // ones in one batch, which joins and moves packets it has sent the server itself
            for (const Source& source : sources) {
                for (int n = source.every; n <= 300; n += source.every)
                    ASSERT_EQ(archive->Receive({NumberedBeacon(n), kStart + 60000LL * n + source.shiftMs, source.name + std::to_string(n), ""},
                                               result), "");
                if (order % 2 == 0) {
                    ASSERT_EQ(archive->Commit(), "");
                }
            }
            ASSERT_EQ(archive->Commit(), "");
            std::int64_t receptions = 0;
            archive->ForEachPacket({{}, AllChannels(), true}, [&](const ArchivedPacket& packet) { receptions += packet.receptions; });
            EXPECT_EQ(archive->CountPackets({}), 300) << order << " " << archive->name().toStdString();
            EXPECT_EQ(receptions, 300 + 150 + 60);
            const std::string out = TakenOut(*archive);
            if (first.empty()) first = out;
            EXPECT_EQ(out, first) << "the same rows, history and times, order " << order << " " << archive->name().toStdString();
        }
        ++order;
    } while (std::next_permutation(sources.begin(), sources.end(),
                                   [](const Source& a, const Source& b) { return std::string_view(a.name) < b.name; }));
    EXPECT_EQ(order, 6);
}
