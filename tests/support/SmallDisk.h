#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tarvelo::test {

/// A disk of its own with little room: a tmpfs of a given size mounted over a temporary folder
/// for as long as the object lives. Mounting needs the right to (root, as in CI); without it
/// `mounted()` is false and `whyNot()` says why.
class SmallDisk {
public:
    explicit SmallDisk(int kib);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    [[nodiscard]] bool mounted() const { return m_mounted; }
    [[nodiscard]] QString whyNot() const { return m_whyNot; }
    [[nodiscard]] QString path() const { return m_dir.path(); }
    [[nodiscard]] QString filePath(const QString &name) const { return m_dir.filePath(name); }

    /// Takes the room left but `leave` bytes (whole pages) with a file of its own; false when
    /// the disk does not end with exactly that much free.
    bool fill(qint64 leave);
    /// Gives back what `fill` took.
    void makeRoom();
    /// Mounts the disk again, read-only (or writable again): nobody may write it then, root
    /// included. False when it cannot be.
    bool setReadOnly(bool readOnly);
    [[nodiscard]] qint64 bytesFree() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};

} // namespace tarvelo::test
