#include "backup/SnapshotWriter.h"

#include "backup/SnapshotFormat.h"
#include "model/ModelSchema.h"
#include "platform/Clock.h"
#include "platform/TestObserver.h"
#include "platform/store/RecordSource.h"

#include <algorithm>
#include <charconv>

namespace tarvelo::SnapshotWriter {

using namespace SnapshotFormat;

namespace {

void appendInteger(QByteArray &out, qint64 value)
{
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end - buffer);
}

void appendString(QByteArray &out, const QString &text)
{
    static constexpr char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out.append('"');
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out.append(hex[u >> 4]);
                out.append(hex[u & 0xF]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

TestObserver writings;

constexpr int identityMember = -1;

// The members of one record class in written order (keys ascending), fixed per class.
struct WritePlan {
    const EntitySpec *entity = nullptr;
    std::vector<std::pair<QByteArray, int>> members; ///< key -> field index or identityMember

    explicit WritePlan(const EntitySpec &spec) : entity(&spec)
    {
        for (std::size_t i = 0; i < spec.fields.size(); ++i)
            if (!spec.fields[i].snapshotKey.isEmpty())
                members.emplace_back(spec.fields[i].snapshotKey, static_cast<int>(i));
        members.emplace_back(QByteArrayLiteral("id"), identityMember);
        std::sort(members.begin(), members.end());
    }
};

void appendValue(QByteArray &out, const FieldValue &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        appendString(out, *text);
    else if (const auto *amount = std::get_if<Decimal>(&value))
        appendString(out, amountText(*amount));
    else if (const auto *date = std::get_if<QDateTime>(&value))
        appendInteger(out, encodeDate(*date));
    else if (const auto *flag = std::get_if<bool>(&value))
        out += *flag ? "true" : "false";
    else if (const auto *whole = std::get_if<qint64>(&value))
        appendInteger(out, *whole);
}

// An absent optional, or a date not known where a missing key reads as one: written as 0, it
// would read back as a time in 1970.
bool leftOut(const FieldSpec &field, const FieldValue &value)
{
    if (std::holds_alternative<std::monostate>(value))
        return true;
    const auto *date = std::get_if<QDateTime>(&value);
    return date && !date->isValid() && field.whenMissing == SnapshotDefault::Absent;
}

void appendRecord(QByteArray &out, const WritePlan &plan, const Record &record, const QString &identity)
{
    out.append('{');
    bool first = true;
    for (const auto &[key, index] : plan.members) {
        FieldValue value;
        if (index == identityMember) {
            if (identity.isEmpty())
                continue;
            value = identity;
        } else {
            const FieldSpec &field = plan.entity->fields[std::size_t(index)];
            value = field.read(record);
            if (leftOut(field, value))
                continue;
        }
        if (!first)
            out.append(',');
        first = false;
        out.append('"').append(key).append("\":");
        appendValue(out, value);
    }
    out.append('}');
}

// Where encode puts the bytes: all of them into one array, or a piece at a time to a writer.
class Output {
public:
    explicit Output(const PieceWrite *write = nullptr) : m_write(write) {}

    QByteArray bytes;

    /// Hands the bytes written so far to the writer once they make a piece (or, when `last`, as
    /// they are); false when the writer refused them.
    bool flush(bool last = false)
    {
        static constexpr qsizetype pieceBytes = qsizetype(1) << 20;
        if (!m_write || (!last && bytes.size() < pieceBytes))
            return true;
        const bool taken = (*m_write)(bytes);
        bytes.resize(0); // its room is kept for the next piece
        return taken;
    }

private:
    const PieceWrite *m_write;
};

// Writes the top-level object into `output`: `exportedAt` and every array `has` admits, keys
// ascending; `each(entity, visit)` calls `visit(record, identity)` for the records of one array,
// in order, and each record's text goes to `visitText` too, when given. False when `stop` is set
// before the end or the writer refused a piece.
template <class Has, class Each>
bool encode(Output &output, const Schema &schema, const QDateTime &exportedAt, Has &&has, Each &&each,
            const std::atomic<bool> *stop = nullptr, const RecordVisit &visitText = {})
{
    writings.notify();
    std::vector<std::pair<QByteArray, const EntitySpec *>> keys { { QByteArrayLiteral("exportedAt"), nullptr } };
    for (const EntitySpec *entity : schema.entities)
        if (!entity->snapshotKey.isEmpty() && has(*entity))
            keys.emplace_back(entity->snapshotKey, entity);
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    // Written straight into the bytes handed back: no second copy of a snapshot of any size.
    QByteArray &out = output.bytes;
    out.append('{');
    std::size_t written = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto &[key, entity] = keys[k];
        if (k > 0)
            out.append(',');
        out.append('"').append(key).append("\":");
        if (!entity) {
            appendInteger(out, encodeDate(exportedAt));
            continue;
        }
        const WritePlan plan(*entity);
        out.append('[');
        bool first = true;
        bool stopped = false;
        each(*entity, [&](const Record &record, const QString &identity) {
            if (stopped || (stop && ++written % 1024 == 0 && stop->load(std::memory_order_relaxed))) {
                stopped = true;
                return;
            }
            if (!first)
                out.append(',');
            first = false;
            const qsizetype from = out.size();
            appendRecord(out, plan, record, identity);
            if (visitText)
                visitText(plan.entity->snapshotKey, QByteArrayView(out).sliced(from));
            stopped = !output.flush();
        });
        if (stopped)
            return false;
        out.append(']');
    }
    out.append('}');
    return output.flush(true);
}

// The bytes of encode, kept whole; empty when `stop` is set before the end.
template <class Has, class Each>
QByteArray encode(const Schema &schema, const QDateTime &exportedAt, Has &&has, Each &&each,
                  const std::atomic<bool> *stop = nullptr, const RecordVisit &visitText = {})
{
    Output output;
    if (!encode(output, schema, exportedAt, std::forward<Has>(has), std::forward<Each>(each), stop, visitText))
        return {};
    return std::move(output.bytes);
}

// The plan of each class of the model, made once.
const WritePlan &planOf(RecordKind kind)
{
    static const std::vector<WritePlan> plans = [] {
        std::vector<WritePlan> all;
        for (const EntitySpec *entity : modelSchema().entities)
            all.emplace_back(*entity);
        return all;
    }();
    return plans[std::size_t(kind)];
}

// Calls `visit(key, text)` with each record `each` gives (as for encode), written alone, until
// `stop` is set.
template <class Each> void visitRecords(Each &&each, const RecordVisit &visit, const std::atomic<bool> *stop = nullptr)
{
    QByteArray text;
    std::size_t visited = 0;
    for (const EntitySpec *entity : modelSchema().entities) {
        if (entity->snapshotKey.isEmpty())
            continue;
        const WritePlan &plan = planOf(entity->kind);
        each(*entity, [&](const Record &record, const QString &identity) {
            if (stop && ++visited % 1024 == 0 && stop->load(std::memory_order_relaxed))
                return;
            text.clear();
            appendRecord(text, plan, record, identity);
            visit(entity->snapshotKey, text);
        });
    }
}

// The records of a source, in order, for encode.
auto recordsOf(const RecordSource &source)
{
    return [&source](const EntitySpec &entity, auto &&visit) {
        source.forEach(entity.kind, [&visit](const Record &record) { visit(record, record.identity()); });
    };
}

// The records of a decoded snapshot, in order, for encode; an absent array has none.
auto recordsOf(const Snapshot &snapshot)
{
    return [&snapshot](const EntitySpec &entity, auto &&visit) {
        for (const ModelContext::Replacement &r : snapshot.of(entity.kind))
            visit(*r.record, r.identity);
    };
}

} // namespace

void setWriteObserverForTesting(std::function<void()> observer)
{
    writings.set(std::move(observer));
}

QByteArray makeSnapshotData(const ModelContext &context, const Clock &clock)
{
    return encode(
        context.schema(), clock.now(), [](const EntitySpec &) { return true; },
        [&context](const EntitySpec &entity, auto &&visit) {
            for (const Record *record : context.records(entity.kind))
                visit(*record, record->identity());
        });
}

QByteArray encodeCopy(const RecordSource &source, const QDateTime &exportedAt, const std::atomic<bool> *stop)
{
    return encode(modelSchema(), exportedAt, [](const EntitySpec &) { return true; }, recordsOf(source), stop);
}

QByteArray encodeCopy(const RecordSource &source, const QDateTime &exportedAt, const RecordVisit &visit,
                      const std::atomic<bool> *stop)
{
    return encode(modelSchema(), exportedAt, [](const EntitySpec &) { return true; }, recordsOf(source), stop, visit);
}

bool encodeCopy(const RecordSource &source, const QDateTime &exportedAt, const PieceWrite &write,
                const RecordVisit &visit, const std::atomic<bool> *stop)
{
    Output output(&write);
    return encode(
        output, modelSchema(), exportedAt, [](const EntitySpec &) { return true; }, recordsOf(source), stop, visit);
}

void eachRecord(const RecordSource &source, const RecordVisit &visit, const std::atomic<bool> *stop)
{
    visitRecords(recordsOf(source), visit, stop);
}

void eachRecord(const std::vector<ModelContext::Replacement> &records, const RecordVisit &visit)
{
    QByteArray text;
    for (const ModelContext::Replacement &r : records) {
        const WritePlan &plan = planOf(r.record->recordKind());
        text.clear();
        appendRecord(text, plan, *r.record, r.identity);
        visit(plan.entity->snapshotKey, text);
    }
}

QByteArray encodeSnapshot(const Snapshot &snapshot)
{
    return encode(
        modelSchema(), snapshot.exportedAt,
        [&snapshot](const EntitySpec &entity) { return snapshot.records[std::size_t(entity.kind)].has_value(); },
        recordsOf(snapshot));
}

} // namespace tarvelo::SnapshotWriter
