#pragma once
// Access to the template library libTenvoraImg.so: the empty proof databases and the .bid icon.
// The library is loaded by its full path in the program folder (never by bare name, so that no
// library search decides which file runs), only for as long as one resource is copied.
#include <QByteArray>
#include <QString>

// Names of the proof-database templates in the library.
extern const QString kProofTemplate;      // "Template": bid format versions 3 and 4
extern const QString kProofTemplateVer5;  // "Template_Ver5": format version 5 and later

// Resource types of the library.
extern const QString kTemplateLibMdb;   // "MDB"
extern const QString kTemplateLibIcon;  // "ICON" (name "FILEICON": the .bid icon as SVG)

// The folder the library is loaded from: the program folder, unless set here (tests).
// An empty folder returns to the program folder.
void SetTemplateLibFolder(const QString& folder);
// The full path of the library file.
QString TemplateLibPath();

// Copies the bytes of one resource out of the library: loads it, takes a copy, frees it.
// False with the reason in `error` when the library is missing or cannot be loaded, is not
// the template library, or lacks the resource (type and name compare without regard to case).
bool ReadTemplateLibResource(const QString& type, const QString& name, QByteArray* bytes, QString* error = nullptr);

enum class TemplateTarget {
    NewFile,  // the target must not exist yet
    Replace,  // an existing target is replaced (the user has agreed to lose it)
};

// Writes the "MDB" resource `templateName` to `targetPath`, byte for byte. The bytes go to a
// temporary file beside the target first and take the target's name by rename only when
// complete, so a failure while loading or writing leaves whatever was at the target untouched.
// With NewFile an existing target is refused. With Replace an existing target is replaced (the
// caller has asked the user and closed every connection to it). Journal files at the target's
// name (-wal, -shm, -journal) belong to no database in the NewFile case and to the discarded
// one with Replace; SQLite would play them into the new file, so they are removed just before
// the rename.
// False with the reason in `error` when the library or the template is missing, the target's
// folder is missing, the target exists (NewFile) or is no plain file, or writing fails.
bool WriteProofTemplate(const QString& templateName, const QString& targetPath, QString* error = nullptr,
                        TemplateTarget target = TemplateTarget::NewFile);
