#pragma once
// A traditional-PKWARE member tells a wrong password by one check byte of its header, whose
// other bytes the writer draws at random: once in 256 archives a wrong password passes the
// check and the member then reads as damaged data. A fixture that stands for a wrong password
// is written again until libzip's opening refuses the password; one that stands for the wrong
// password that passes has its check byte set.
#include <zip.h>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <functional>

namespace tv::test {

// Whether opening the archive's first member with `password` answers that the password is wrong.
inline bool RefusesPassword(const QString& archive, const QString& password) {
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!za) return false;
    zip_file_t* member = zip_fopen_index_encrypted(za, 0, 0, password.toUtf8().constData());
    const bool refused = !member && zip_error_code_zip(zip_get_error(za)) == ZIP_ER_WRONGPASSWD;
    if (member) zip_fclose(member);
    zip_discard(za);
    return refused;
}

// Writes the archive with `write` until its first member refuses `password` (false when twenty
// writings in a row let it pass, which a writer of random headers does not).
inline bool WriteRefusingPassword(const QString& archive, const QString& password, const std::function<void()>& write) {
    for (int i = 0; i < 20; ++i) {
        QFile::remove(archive);
        write();
        if (RefusesPassword(archive, password)) return true;
    }
    return false;
}

// Whether the archive's first member opens with `password` (libzip checks it against the header).
inline bool OpensWithPassword(const QString& archive, const QString& password) {
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!za) return false;
    zip_file_t* member = zip_fopen_index_encrypted(za, 0, 0, password.toUtf8().constData());
    if (member) zip_fclose(member);
    zip_discard(za);
    return member != nullptr;
}

// Makes `password` pass the check of the archive's first member, written with another password,
// as one in 256 writings does by chance: the last byte of its encryption header, which decrypts
// to the byte compared, is set to the value that does (false when none does). The member's data
// stay as they were, so that the password then reads them as damaged data.
inline bool LetPasswordPass(const QString& archive, const QString& password) {
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    file.close();
    if (!bytes.startsWith("PK\x03\x04") || bytes.size() < 30) return false;
    const qsizetype checkByte = 30 + qFromLittleEndian<quint16>(bytes.constData() + 26) +
                                qFromLittleEndian<quint16>(bytes.constData() + 28) + 11;
    if (checkByte >= bytes.size()) return false;
    for (int value = 0; value < 256; ++value) {
        bytes[checkByte] = char(value);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) return false;
        file.close();
        if (OpensWithPassword(archive, password)) return true;
    }
    return false;
}

}  // namespace tv::test
