#include "platform/archive/PasswordZip.h"

#include "platform/archive/ZipWords.h"
#include "platform/text/FailureWords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <zip.h>
#include <zlib.h>

#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tv::archive {
namespace {

constexpr qint64 kBlockSize = qint64(1) << 16;
// libzip maps level 0 to its best compression; 6 is zlib's normal level.
constexpr zip_uint32_t kNormalLevel = 6;

struct ZipDiscard {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipFileClose {
    void operator()(zip_file_t* zf) const { zip_fclose(zf); }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileClose>;

void setText(QString* target, const QString& text) {
    if (target) *target = text;
}

// The part of a stored name after its last folder separator, either '/' or '\'.
QString storedBaseName(const QString& stored) {
    const qsizetype cut = std::max(stored.lastIndexOf(QLatin1Char('/')), stored.lastIndexOf(QLatin1Char('\\')));
    return stored.mid(cut + 1);
}

bool isUsableFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

// Renames `from` over `to`, replacing a file (or a link, which is not followed) at `to`.
bool replaceFile(const QString& from, const QString& to, QString* why) {
    std::error_code ec;
    std::filesystem::rename(QFileInfo(from).filesystemFilePath(), QFileInfo(to).filesystemFilePath(), ec);
    if (ec) {
        const QString words = tv::text::SystemErrorWords(ec.value());
        tv::text::LogLibraryText(words, QString::fromLocal8Bit(ec.message().c_str()));
        setText(why, words);
    }
    return !ec;
}

bool syncToDisk(const QString& path) {
#ifdef Q_OS_UNIX
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0;
#else
    Q_UNUSED(path);
    return true;
#endif
}

// libzip's codes of a file that could not be opened or read, as opposed to one that was read and
// found damaged.
bool isFileError(int code) {
    return code == ZIP_ER_OPEN || code == ZIP_ER_NOENT || code == ZIP_ER_READ || code == ZIP_ER_SEEK ||
           code == ZIP_ER_TELL || code == ZIP_ER_MEMORY;
}

// `*fileError`, when given, tells whether the file itself could not be opened or read.
ZipHandle openForReading(const QString& archivePath, const QString& password, QString* why, bool* fileError = nullptr) {
    if (fileError) *fileError = false;
    const QFileInfo info(archivePath);
    if (info.exists() && !info.isFile()) {  // a folder, or a pipe that would block the read
        setText(why, QStringLiteral("압축 파일을 열 수 없습니다: 일반 파일이 아닙니다"));
        return {};
    }
    int code = ZIP_ER_OK;
    // No ZIP_CHECKCONS: it rejects archives of writers whose local headers differ in
    // harmless details from the central directory. Every read is CRC-checked anyway.
    zip_t* za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!za) {
        if (why) *why = QStringLiteral("압축 파일을 열 수 없습니다: ") + ZipErrorWords(code);
        if (fileError) *fileError = isFileError(code);
        return {};
    }
    ZipHandle handle(za);
    if (!password.isEmpty() && zip_set_default_password(za, password.toUtf8().constData()) != 0) {
        setText(why, QStringLiteral("암호를 설정할 수 없습니다: ") + ZipErrorWords(zip_get_error(za)));
        return {};
    }
    return handle;
}

struct Member {
    zip_uint64_t index = 0;
    QString name;  // base name
    zip_uint64_t size = 0;
    zip_uint64_t packedSize = 0;  // 0 when the archive does not state it
    zip_uint16_t encryption = ZIP_EM_NONE;
    zip_int32_t method = -1;  // -1 when the archive does not state it
    bool hasCrc = false;
    zip_uint32_t crc = 0;
};

enum class Lookup { One, None, Several, Error };

// Finds the one file member whose base name `matches`. Folder entries and names that
// reduce to "", "." or ".." are never candidates.
template <typename Matches>
Lookup findMember(zip_t* za, const Matches& matches, Member* found, QString* why) {
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0) {
        setText(why, ZipErrorWords(zip_get_error(za)));
        return Lookup::Error;
    }
    int hits = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0) {
            setText(why, QStringLiteral("항목을 읽을 수 없습니다: ") + ZipErrorWords(zip_get_error(za)));
            return Lookup::Error;
        }
        if (!(st.valid & ZIP_STAT_NAME) || !st.name) continue;
        const QString name = storedBaseName(QString::fromUtf8(st.name));
        if (!isUsableFileName(name) || !matches(name)) continue;
        if (!(st.valid & ZIP_STAT_SIZE)) {
            setText(why, QStringLiteral("크기가 없는 항목이 있습니다"));
            return Lookup::Error;
        }
        if (++hits > 1) return Lookup::Several;
        found->index = zip_uint64_t(i);
        found->name = name;
        found->size = st.size;
        found->packedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        found->encryption = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) ? st.encryption_method : ZIP_EM_NONE;
        found->method = (st.valid & ZIP_STAT_COMP_METHOD) ? zip_int32_t(st.comp_method) : -1;
        found->hasCrc = (st.valid & ZIP_STAT_CRC) != 0;
        found->crc = st.crc;
    }
    return hits == 0 ? Lookup::None : Lookup::One;
}

enum class ReadEnd { Ok, TooLarge, WrongPassword, Bad };

// The CRC-32 table of the ZIP format (reflected polynomial 0xEDB88320).
constexpr std::array<quint32, 256> kCrcTable = [] {
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}();

// The keys of traditional PKWARE encryption, set from the password.
class PkwareKeys {
public:
    explicit PkwareKeys(const QByteArray& password) {
        for (const char c : password) keys_.update(quint8(c));
    }

    void decrypt(char* data, qsizetype size) {
        Keys k = keys_;  // in registers: the bytes written may alias the members
        for (qsizetype i = 0; i < size; ++i) {
            const quint32 t = (k.key2 & 0xffff) | 2;
            const auto plain = quint8(quint8(data[i]) ^ quint8((t * (t ^ 1)) >> 8));
            data[i] = char(plain);
            k.update(plain);
        }
        keys_ = k;
    }

private:
    struct Keys {
        quint32 key0 = 0x12345678;
        quint32 key1 = 0x23456789;
        quint32 key2 = 0x34567890;
        void update(quint8 c) {
            key0 = kCrcTable[(key0 ^ c) & 0xff] ^ (key0 >> 8);
            key1 = (key1 + (key0 & 0xff)) * 134775813u + 1;
            key2 = kCrcTable[(key2 ^ (key1 >> 24)) & 0xff] ^ (key2 >> 8);
        }
    };
    Keys keys_;
};

constexpr int kPkwareHeaderSize = 12;

// Whether the member is read by PkwareReader rather than by libzip.
bool readsAsPkware(const Member& member) {
    return member.encryption == ZIP_EM_TRAD_PKWARE && member.packedSize >= kPkwareHeaderSize &&
           (member.method == ZIP_CM_DEFLATE || member.method == ZIP_CM_STORE);
}

// Reads a traditional-PKWARE member as libzip does (decrypt, inflate or take the stored bytes,
// check the CRC at the end), its decryption updating the keys by table: libzip calls zlib's
// crc32() for every byte. The password is checked by libzip's open before. The decryption,
// one long chain of dependent steps, runs on a thread of its own a few chunks ahead of the
// inflating; only that thread uses the raw member (and so the archive) until it has ended.
class PkwareReader {
public:
    PkwareReader(const Member& member, const QByteArray& password) : member_(member), keys_(password) {}
    ~PkwareReader() {
        if (worker_.joinable()) {
            {
                const std::lock_guard lock(mutex_);
                stop_ = true;
            }
            wake_.notify_all();
            worker_.join();
        }
        if (inflating_) inflateEnd(&stream_);
    }
    PkwareReader(const PkwareReader&) = delete;
    PkwareReader& operator=(const PkwareReader&) = delete;

    // Opens the raw member and reads past its encryption header. False with `why` set on failure.
    bool open(zip_t* za, QString* why) {
        raw_.reset(zip_fopen_index(za, member_.index, ZIP_FL_ENCRYPTED));
        if (!raw_) {
            setText(why, QStringLiteral("항목을 열 수 없습니다: ") + ZipErrorWords(zip_get_error(za)));
            return false;
        }
        rawLeft_ = member_.packedSize;
        char header[kPkwareHeaderSize];
        QString text;
        const qint64 n = readRaw(header, kPkwareHeaderSize, &text);
        if (n != kPkwareHeaderSize) {
            setText(why, QStringLiteral("항목을 열 수 없습니다: ") + (n < 0 ? text : ZipErrorWords(ZIP_ER_EOF)));
            return false;
        }
        if (member_.method == ZIP_CM_DEFLATE) {
            if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) {
                setText(why, QStringLiteral("항목을 열 수 없습니다: ") + ZipErrorWords(ZIP_ER_MEMORY));
                return false;
            }
            inflating_ = true;
        }
        for (Chunk& chunk : chunks_) chunk.data.resize(kChunkSize);
        for (int i = 0; i < kChunks; ++i) free_.push_back(i);
        try {
            worker_ = std::thread([this] { decryptAhead(); });
        } catch (const std::system_error&) {
            // No thread to be had: nextInput() decrypts each chunk as it is needed.
        }
        return true;
    }

    // Fills `out` with up to `size` bytes of the member: the count, 0 once the member has
    // ended (CRC and size checked), or -1 with libzip's text in `why`. As libzip does, the
    // bytes read before a failure are handed over first and the failure on the next call.
    qint64 read(char* out, qint64 size, QString* why) {
        qint64 produced = 0;
        while (produced < size && !ended_) {
            if (inputLeft_ == 0 && !inputDone_) {
                const qint64 n = nextInput();
                if (n < 0) {
                    ended_ = true;
                    break;
                }
                inputLeft_ = n;
                inputDone_ = n == 0;
            }
            if (!inflating_) {  // stored
                const qint64 n = std::min(inputLeft_, size - produced);
                if (n > 0) std::memcpy(out + produced, inputAt_, size_t(n));
                produced += n;
                inputAt_ += n;
                inputLeft_ -= n;
                ended_ = inputLeft_ == 0 && inputDone_;
                continue;
            }
            stream_.next_in = reinterpret_cast<Bytef*>(inputAt_);
            stream_.avail_in = uInt(inputLeft_);
            stream_.next_out = reinterpret_cast<Bytef*>(out + produced);
            stream_.avail_out = uInt(size - produced);
            const int z = inflate(&stream_, Z_NO_FLUSH);
            produced = qint64(reinterpret_cast<char*>(stream_.next_out) - out);
            inputAt_ = reinterpret_cast<char*>(stream_.next_in);
            inputLeft_ = stream_.avail_in;
            if (z == Z_STREAM_END) {
                ended_ = true;  // bytes after the stream are not the member's
            } else if (z == Z_BUF_ERROR && inputLeft_ == 0 && inputDone_) {
                ended_ = true;  // a stream cut short: the CRC tells
            } else if (z != Z_OK && z != Z_BUF_ERROR) {
                failure_ = ZipErrorWords(ZIP_ER_ZLIB, z);
                ended_ = true;
            }
        }
        crc_ = quint32(crc32_z(crc_, reinterpret_cast<const Bytef*>(out), size_t(produced)));
        total_ += quint64(produced);
        if (produced > 0) return produced;
        if (failure_.isEmpty() && member_.hasCrc && crc_ != member_.crc) failure_ = ZipErrorWords(ZIP_ER_CRC);
        // libzip checks the size of stored data too, after the CRC.
        if (failure_.isEmpty() && !inflating_ && total_ != member_.size) failure_ = ZipErrorWords(ZIP_ER_INCONS);
        if (failure_.isEmpty()) return 0;
        setText(why, failure_);
        return -1;
    }

private:
    static constexpr int kChunks = 3;
    static constexpr qint64 kChunkSize = kBlockSize * 4;
    struct Chunk {
        QByteArray data;
        qint64 size = 0;
    };

    // Reads and decrypts up to `size` raw bytes, never beyond the member's packed end (which
    // spares libzip's checks of the raw stream).
    qint64 readRaw(char* data, qint64 size, QString* why) {
        size = std::min<qint64>(size, qint64(rawLeft_));
        if (size == 0) return 0;
        const zip_int64_t n = zip_fread(raw_.get(), data, zip_uint64_t(size));
        if (n < 0) {
            setText(why, ZipErrorWords(zip_file_get_error(raw_.get())));
            return -1;
        }
        rawLeft_ = n == 0 ? 0 : rawLeft_ - zip_uint64_t(n);  // a file cut short ends the input
        keys_.decrypt(data, n);
        return n;
    }

    // Reads and decrypts the raw member into the free chunks until it ends, fails or is stopped.
    // Whatever the loop raises (a failed allocation) ends the input as a failed read, not the
    // program.
    void decryptAhead() {
        try {
            decryptLoop();
        } catch (...) {
            {
                const std::lock_guard lock(mutex_);
                rawEnded_ = true;
                rawFailed_ = true;
            }
            wake_.notify_all();
        }
    }

    void decryptLoop() {
        for (;;) {
            int slot = 0;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !free_.empty(); });
                if (stop_) return;
                slot = free_.back();
                free_.pop_back();
            }
            QString error;
            const qint64 n = readRaw(chunks_[slot].data.data(), kChunkSize, &error);
            {
                const std::lock_guard lock(mutex_);
                if (n > 0) {
                    chunks_[slot].size = n;
                    ready_.push_back(slot);
                }
                rawEnded_ = n <= 0 || rawLeft_ == 0;
                rawError_ = error;
            }
            wake_.notify_all();
            if (n <= 0 || rawLeft_ == 0) return;
        }
    }

    // Hands the chunk read last back and takes the next: its size, 0 at the end of the raw
    // member, -1 when reading it failed (`failure_` set).
    qint64 nextInput() {
        if (!worker_.joinable()) {
            const qint64 n = readRaw(chunks_[0].data.data(), kChunkSize, &failure_);
            inputAt_ = chunks_[0].data.data();
            return n;
        }
        std::unique_lock lock(mutex_);
        if (current_ >= 0) {
            free_.push_back(current_);
            current_ = -1;
            wake_.notify_all();
        }
        wake_.wait(lock, [this] { return !ready_.empty() || rawEnded_; });
        if (ready_.empty()) {
            if (rawError_.isEmpty() && !rawFailed_) return 0;
            failure_ = rawError_.isEmpty() ? ZipErrorWords(ZIP_ER_MEMORY) : rawError_;
            return -1;
        }
        current_ = ready_.front();
        ready_.pop_front();
        inputAt_ = chunks_[current_].data.data();
        return chunks_[current_].size;
    }

    const Member& member_;
    // The worker's alone once it runs.
    PkwareKeys keys_;
    ZipFileHandle raw_;
    zip_uint64_t rawLeft_ = 0;
    // Shared with the worker, under `mutex_`.
    std::array<Chunk, kChunks> chunks_;
    std::vector<int> free_;
    std::deque<int> ready_;
    bool rawEnded_ = false;
    QString rawError_;
    bool rawFailed_ = false;  // the worker ended on an exception
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread worker_;
    // The reading thread's.
    int current_ = -1;  // the chunk being inflated
    char* inputAt_ = nullptr;
    qint64 inputLeft_ = 0;
    bool inputDone_ = false;
    z_stream stream_{};
    bool inflating_ = false;
    bool ended_ = false;
    QString failure_;
    quint64 total_ = 0;
    quint32 crc_ = 0;
};

// Reads the member completely (decrypting it and checking its CRC), handing each block
// to `sink`. Stops as soon as more bytes arrive than `limit` or than the header states.
template <typename Sink>
ReadEnd readMember(zip_t* za, const Member& member, const QByteArray& password, qint64 limit, const Sink& sink,
                   const Progress& progress, QString* why) {
    // libzip loses the sources it set up for a member whose encryption it cannot read (a
    // damaged flag reads as "strong encryption"): such a member is refused before it is opened.
    if (member.encryption != ZIP_EM_NONE && !zip_encryption_method_supported(member.encryption, 0)) {
        setText(why, QStringLiteral("항목을 열 수 없습니다: ") + ZipErrorWords(ZIP_ER_ENCRNOTSUPP));
        return ReadEnd::Bad;
    }
    // libzip's open checks the password against the header's check byte.
    ZipFileHandle zf(zip_fopen_index(za, member.index, 0));
    if (!zf) {
        setText(why, QStringLiteral("항목을 열 수 없습니다: ") + ZipErrorWords(zip_get_error(za)));
        const int code = zip_error_code_zip(zip_get_error(za));
        return code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD ? ReadEnd::WrongPassword : ReadEnd::Bad;
    }
    std::optional<PkwareReader> pkware;
    if (readsAsPkware(member)) {
        zf.reset();
        pkware.emplace(member, password);
        if (!pkware->open(za, why)) return ReadEnd::Bad;
    }
    QString readError;
    const auto next = [&](char* data, qint64 size) -> qint64 {
        if (pkware) return pkware->read(data, size, &readError);
        const zip_int64_t n = zip_fread(zf.get(), data, zip_uint64_t(size));
        if (n < 0) readError = ZipErrorWords(zip_file_get_error(zf.get()));
        return n;
    };
    QByteArray block(kBlockSize, Qt::Uninitialized);
    quint64 total = 0;
    int lastPercent = -1;
    auto report = [&](int percent) {
        if (progress && percent != lastPercent) progress(percent);
        lastPercent = percent;
    };
    report(0);
    for (;;) {
        const qint64 n = next(block.data(), block.size());
        if (n < 0) {
            setText(why, QStringLiteral("항목을 읽을 수 없습니다: ") + readError);
            return ReadEnd::Bad;
        }
        if (n == 0) break;
        total += quint64(n);
        if (total > quint64(limit)) {
            setText(why, QStringLiteral("항목이 한도보다 큽니다"));
            return ReadEnd::TooLarge;
        }
        if (total > member.size) {
            // What lies within the stated size is handed on first: it may prove the expected start,
            // however the reads happened to be cut.
            const qint64 within = n - qint64(total - member.size);
            if (within > 0) sink(block.constData(), within, why);
            setText(why, QStringLiteral("항목이 머리글에 적힌 크기보다 깁니다"));
            return ReadEnd::Bad;
        }
        if (!sink(block.constData(), n, why)) return ReadEnd::Bad;
        report(int(total * 100 / member.size));
    }
    if (total != member.size) {
        setText(why, QStringLiteral("항목이 머리글에 적힌 크기보다 짧습니다"));
        return ReadEnd::Bad;
    }
    report(100);
    return ReadEnd::Ok;
}

// Opens the archive and reads its one matching member completely; `expectedSize` < 0
// accepts any size.
template <typename Matches>
bool verifyMember(const QString& archivePath, const QString& password, const Matches& matches, qint64 expectedSize,
                  QString* why) {
    ZipHandle za = openForReading(archivePath, password, why);
    if (!za) return false;
    Member member;
    switch (findMember(za.get(), matches, &member, why)) {
        case Lookup::One:
            break;
        case Lookup::None:
            setText(why, QStringLiteral("맞는 항목이 없습니다"));
            return false;
        case Lookup::Several:
            setText(why, QStringLiteral("맞는 항목이 여러 개입니다"));
            return false;
        case Lookup::Error:
            return false;
    }
    if (expectedSize >= 0 && member.size != quint64(expectedSize)) {
        setText(why, QStringLiteral("항목의 크기가 원본 파일과 다릅니다"));
        return false;
    }
    const auto discard = [](const char*, qint64, QString*) { return true; };
    return readMember(za.get(), member, password.toUtf8(), std::numeric_limits<qint64>::max(), discard, {}, why) ==
           ReadEnd::Ok;
}

// The writer's temporary files beside an archive: "<archive>.part", the new archive until it
// is renamed into place, and "<archive>.part.XXXXXX", libzip's file while it writes that one.
// A kill leaves either behind. Only a regular file (no link, no folder) of exactly such a name
// whose first bytes are those of a ZIP local header (or that has none yet) counts as ours.
const QByteArray kLocalHeaderSignature("PK\x03\x04", 4);

bool isOurTemporary(const QFileInfo& fi) {
    if (fi.isSymLink() || !fi.isFile()) return false;
    QFile file(fi.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(kLocalHeaderSignature.size());
    return kLocalHeaderSignature.startsWith(head);
}

// Removes what a killed write to `archivePath` left beside it. False when "<archive>.part"
// exists but is not ours (it is then left alone and the write cannot go on).
bool removeStaleTemporaries(const QString& archivePath, QString* why) {
    const QFileInfo archive(archivePath);
    const QString partName = archive.fileName() + QStringLiteral(".part");
    const QRegularExpression libzipTemp(QRegularExpression::anchoredPattern(QRegularExpression::escape(partName) +
                                                                            QStringLiteral("\\.[0-9A-Za-z]{6}")));
    const QDir folder(archive.absolutePath());
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entries) {
        // Not in the way (libzip picks a fresh name each time), so one that is not ours stays.
        if (libzipTemp.match(fi.fileName()).hasMatch() && isOurTemporary(fi)) QFile::remove(fi.absoluteFilePath());
    }
    const QFileInfo part(folder.filePath(partName));
    if (!part.exists() && !part.isSymLink()) return true;
    if (isOurTemporary(part) && QFile::remove(part.absoluteFilePath())) return true;
    setText(why, QStringLiteral("임시 파일 이름을 다른 파일이 쓰고 있습니다: ") + part.absoluteFilePath());
    return false;
}

void reportWriteProgress(zip_t*, double fraction, void* state) {
    const auto* progress = static_cast<const Progress*>(state);
    (*progress)(qBound(0, int(fraction * 100.0), 100));
}

// What a raw copy of a member keeps, as libzip states it.
struct EntryFacts {
    QByteArray name;  // as stored
    zip_uint64_t size = 0;
    zip_uint64_t compSize = 0;
    zip_uint32_t crc = 0;
    zip_uint16_t method = 0;
    zip_uint16_t encryption = 0;
    time_t mtime = 0;
    bool operator==(const EntryFacts&) const = default;
};

// The entries of `za` that a packing carries over: all but the file members whose base name
// `replaced` matches (and the one named `exceptName`, the new member).
bool carriedEntries(zip_t* za, const QRegularExpression& replaced, const QByteArray& exceptName,
                    std::vector<EntryFacts>* out, QString* why) {
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0) {
        setText(why, ZipErrorWords(zip_get_error(za)));
        return false;
    }
    out->clear();
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !st.name) {
            setText(why, QStringLiteral("항목을 읽을 수 없습니다: ") + ZipErrorWords(zip_get_error(za)));
            return false;
        }
        const QByteArray raw(st.name);
        const QString name = storedBaseName(QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)));
        if (raw == exceptName || (isUsableFileName(name) && replaced.match(name).hasMatch())) continue;
        out->push_back({raw, st.size, st.comp_size, st.crc, st.comp_method, st.encryption_method, st.mtime});
    }
    return true;
}

// Copies the file `from` to the new file `to` (which must not exist).
bool copyFile(const QString& from, const QString& to, QString* why) {
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly)) {
        setText(why, QStringLiteral("압축 파일을 읽을 수 없습니다: ") + tv::text::FileErrorWords(in));
        return false;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        setText(why, QStringLiteral("새 압축 파일을 만들 수 없습니다: ") + tv::text::FileErrorWords(out));
        return false;
    }
    QByteArray block(kBlockSize * 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0) {
            setText(why, QStringLiteral("압축 파일을 읽을 수 없습니다: ") + tv::text::FileErrorWords(in));
            return false;
        }
        if (n == 0) break;
        if (out.write(block.constData(), n) != n) {
            setText(why, QStringLiteral("새 압축 파일을 쓸 수 없습니다: ") + tv::text::FileErrorWords(out));
            return false;
        }
    }
    return out.flush();
}

// Writes the archive at `archivePath` with `filePath` as a member (see WriteSingleMember).
// With `replaced`, the members of the archive standing there that it does not match are
// carried over: the old archive is copied to "<archivePath>.part", where its matching members
// are deleted and the new one added; libzip copies the untouched entries verbatim.
bool writeArchive(const QString& archivePath, const QString& password, const QString& filePath,
                  const QRegularExpression* replaced, QString* error, const Progress& progress) {
    const QFileInfo source(filePath);
    if (!source.isFile()) {
        setText(error, QStringLiteral("원본 파일이 없습니다: ") + filePath);
        return false;
    }
    if (password.isEmpty()) {
        setText(error, QStringLiteral("암호가 없습니다"));
        return false;
    }
    const qint64 sourceSize = source.size();
    const QString memberName = source.fileName();
    const QString partPath = archivePath + QStringLiteral(".part");
    QString staleWhy;
    if (!removeStaleTemporaries(archivePath, &staleWhy)) {
        setText(error, staleWhy);
        return false;
    }

    const auto fail = [&](const QString& message) {
        QFile::remove(partPath);
        setText(error, message);
        return false;
    };
    const QByteArray rawMemberName = memberName.toUtf8();
    // The members to carry over; none when nothing, or no ZIP, stands at `archivePath`.
    std::vector<EntryFacts> carried;
    if (replaced && QFileInfo(archivePath).isFile()) {
        if (ZipHandle old = openForReading(archivePath, QString(), nullptr)) {
            QString why;
            if (!carriedEntries(old.get(), *replaced, rawMemberName, &carried, &why))
                return fail(QStringLiteral("압축 파일을 읽을 수 없습니다: ") + why);
        }
    }
    int code = ZIP_ER_OK;
    zip_t* raw = nullptr;
    if (carried.empty()) {
        raw = zip_open(QFile::encodeName(partPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    } else {
        QString why;
        if (!copyFile(archivePath, partPath, &why)) return fail(why);
        raw = zip_open(QFile::encodeName(partPath).constData(), 0, &code);
    }
    if (!raw) return fail(QStringLiteral("압축 파일을 만들 수 없습니다: ") + ZipErrorWords(code));
    ZipHandle za(raw);
    if (!carried.empty()) {
        const zip_int64_t count = zip_get_num_entries(za.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* stored = zip_get_name(za.get(), zip_uint64_t(i), 0);
            const QString name = stored ? storedBaseName(QString::fromUtf8(stored)) : QString();
            const bool replacedOne = isUsableFileName(name) && replaced->match(name).hasMatch();
            if (replacedOne && zip_delete(za.get(), zip_uint64_t(i)) != 0)
                return fail(QStringLiteral("이전 항목을 지울 수 없습니다: ") + ZipErrorWords(zip_get_error(za.get())));
        }
    }
    const auto zipFail = [&](const QString& what) {
        return fail(what + QStringLiteral(": ") + ZipErrorWords(zip_get_error(za.get())));
    };

    zip_source_t* src = zip_source_file(za.get(), QFile::encodeName(filePath).constData(), 0, 0);
    if (!src) return zipFail(QStringLiteral("원본 파일을 읽을 수 없습니다"));
    const zip_int64_t index = zip_file_add(za.get(), rawMemberName.constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        return zipFail(QStringLiteral("항목을 더할 수 없습니다"));
    }
    const auto idx = zip_uint64_t(index);
    if (zip_set_file_compression(za.get(), idx, ZIP_CM_DEFLATE, kNormalLevel) != 0)
        return zipFail(QStringLiteral("압축 방식을 설정할 수 없습니다"));
    if (zip_file_set_mtime(za.get(), idx, time_t(source.lastModified().toSecsSinceEpoch()), 0) != 0)
        return zipFail(QStringLiteral("파일 날짜를 설정할 수 없습니다"));
    if (zip_file_set_encryption(za.get(), idx, ZIP_EM_TRAD_PKWARE, password.toUtf8().constData()) != 0)
        return zipFail(QStringLiteral("암호화를 설정할 수 없습니다"));
    if (progress)
        zip_register_progress_callback_with_state(za.get(), 0.01, reportWriteProgress, nullptr,
                                                  const_cast<Progress*>(&progress));
    if (zip_close(za.get()) != 0) return zipFail(QStringLiteral("압축 파일을 쓸 수 없습니다"));
    za.release();  // zip_close freed it

    QString why;
    const auto sameName = [&memberName](const QString& name) { return name == memberName; };
    if (!verifyMember(partPath, password, sameName, sourceSize, &why))
        return fail(QStringLiteral("새 압축 파일을 다시 읽을 수 없습니다: ") + why);
    if (!carried.empty()) {
        std::vector<EntryFacts> written;
        ZipHandle check = openForReading(partPath, QString(), &why);
        if (!check || !carriedEntries(check.get(), *replaced, rawMemberName, &written, &why))
            return fail(QStringLiteral("새 압축 파일을 다시 읽을 수 없습니다: ") + why);
        if (written != carried) return fail(QStringLiteral("새 압축 파일의 다른 항목이 원래와 다릅니다"));
    }
    if (!syncToDisk(partPath)) return fail(QStringLiteral("새 압축 파일을 디스크에 쓰지 못했습니다"));
    if (!replaceFile(partPath, archivePath, &why)) return fail(QStringLiteral("압축 파일을 바꾸지 못했습니다: ") + why);
    return true;
}

}  // namespace

ExtractOutcome ExtractMember(const QString& archivePath, const QString& password, const QString& targetFolder,
                             const QString& mask, std::int64_t sizeLimit, const Progress& progress,
                             const QByteArray& expectedStart, const Expansion& expansion) {
    ExtractOutcome out;
    const auto fail = [&out](ExtractResult result, const QString& message) {
        out.result = result;
        out.message = message;
        return out;
    };
    if (!QFileInfo(targetFolder).isDir())
        return fail(ExtractResult::WriteFailed, QStringLiteral("대상 폴더가 없습니다: ") + targetFolder);

    QString why;
    bool fileError = false;
    ZipHandle za = openForReading(archivePath, password, &why, &fileError);
    if (!za) return fail(fileError ? ExtractResult::Unreadable : ExtractResult::BadArchive, why);

    const QRegularExpression pattern = QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive);
    const auto matches = [&pattern](const QString& name) { return pattern.match(name).hasMatch(); };
    Member member;
    switch (findMember(za.get(), matches, &member, &why)) {
        case Lookup::One:
            break;
        case Lookup::None:
            return fail(ExtractResult::NotFound, QStringLiteral("맞는 항목이 없습니다"));
        case Lookup::Several:
            return fail(ExtractResult::Several, QStringLiteral("맞는 항목이 여러 개입니다"));
        case Lookup::Error:
            return fail(ExtractResult::BadArchive, why);
    }
    if (member.size > quint64(std::max<std::int64_t>(sizeLimit, 0)))
        return fail(ExtractResult::TooLarge, QStringLiteral("항목이 한도보다 큽니다"));
    if (expansion.ratio > 0) {
        // What the member may unpack to, whatever its header states.
        const std::int64_t packed = std::int64_t(std::min<zip_uint64_t>(member.packedSize, quint64(sizeLimit)));
        const std::int64_t bound =
            std::max(expansion.freeSize, packed > sizeLimit / expansion.ratio ? sizeLimit : packed * expansion.ratio);
        sizeLimit = std::min(sizeLimit, bound);
        if (member.size > quint64(std::max<std::int64_t>(sizeLimit, 0)))
            return fail(ExtractResult::TooLarge,
                        QStringLiteral("항목이 압축된 크기의 %1배보다 크게 풀립니다").arg(expansion.ratio));
    }

    const QDir target(targetFolder);
    QTemporaryFile part(target.filePath(QStringLiteral("extract-XXXXXX.part")));
    if (!part.open())
        return fail(ExtractResult::WriteFailed,
                    QStringLiteral("대상 폴더에 쓸 수 없습니다: ") + tv::text::FileErrorWords(part));
    // A traditional-PKWARE or AES header checks the password by one or two bytes: now and then a
    // wrong one passes and the member reads as other data. Only a member that then reads whole
    // was read with the right password; its expected start, once read, proves it.
    const bool encrypted = member.encryption != ZIP_EM_NONE;
    const QString otherStart = QStringLiteral("항목이 예상한 내용으로 시작하지 않습니다");
    qint64 seen = 0;  // bytes of the member written so far
    bool wrongStart = false;
    bool writeFailed = false;
    const auto write = [&](const char* data, qint64 size, QString* error) {
        if (wrongStart) return true;  // read on, writing nothing
        if (seen < expectedStart.size()) {
            const qint64 n = std::min(size, expectedStart.size() - seen);
            if (std::memcmp(data, expectedStart.constData() + seen, size_t(n)) != 0) {
                wrongStart = true;
                if (encrypted) return true;
                setText(error, otherStart);
                return false;
            }
        }
        seen += size;
        if (part.write(data, size) == size) return true;
        writeFailed = true;
        setText(error, QStringLiteral("항목을 쓸 수 없습니다: ") + tv::text::FileErrorWords(part));
        return false;
    };
    const ReadEnd end = readMember(za.get(), member, password.toUtf8(), sizeLimit, write, progress, &why);
    const bool passwordUnproven = encrypted && (wrongStart || seen < expectedStart.size());
    if (end != ReadEnd::Ok && end != ReadEnd::WrongPassword && passwordUnproven && !writeFailed)
        return fail(ExtractResult::WrongPasswordOrDamaged, why);
    switch (end) {
        case ReadEnd::Ok:
            break;
        case ReadEnd::TooLarge:
            return fail(ExtractResult::TooLarge, why);
        case ReadEnd::WrongPassword:
            return fail(ExtractResult::WrongPassword, why);
        case ReadEnd::Bad:
            return fail(wrongStart    ? ExtractResult::WrongContent
                        : writeFailed ? ExtractResult::WriteFailed
                                      : ExtractResult::BadArchive,
                        why);
    }
    if (member.size == 0) return fail(ExtractResult::Empty, QStringLiteral("항목이 비어 있습니다"));
    if (wrongStart) return fail(ExtractResult::WrongContent, otherStart);
    if (seen < expectedStart.size())
        return fail(ExtractResult::WrongContent, QStringLiteral("항목이 예상한 시작 부분보다 짧습니다"));
    if (!part.flush())
        return fail(ExtractResult::WriteFailed,
                    QStringLiteral("항목을 쓸 수 없습니다: ") + tv::text::FileErrorWords(part));
    part.close();

    const QString finalPath = target.absoluteFilePath(member.name);
    if (!replaceFile(part.fileName(), finalPath, &why))
        return fail(ExtractResult::WriteFailed, QStringLiteral("풀어낸 파일의 이름을 바꾸지 못했습니다: ") + why);
    part.setAutoRemove(false);
    out.result = ExtractResult::Ok;
    out.filePath = finalPath;
    return out;
}

bool WriteSingleMember(const QString& archivePath, const QString& password, const QString& filePath, QString* error,
                       const Progress& progress) {
    return writeArchive(archivePath, password, filePath, nullptr, error, progress);
}

bool ReplaceMember(const QString& archivePath, const QString& password, const QString& filePath, const QString& mask,
                   QString* error, const Progress& progress) {
    const QRegularExpression pattern = QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive);
    return writeArchive(archivePath, password, filePath, &pattern, error, progress);
}

bool VerifyArchive(const QString& archivePath, const QString& password, const QString& mask, QString* error) {
    const QRegularExpression pattern = QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive);
    const auto matches = [&pattern](const QString& name) { return pattern.match(name).hasMatch(); };
    return verifyMember(archivePath, password, matches, -1, error);
}

}  // namespace tv::archive
