/*
 * Turns snapshot JSON into model records in one pass, without building a tree first. RapidJSON
 * reports tokens to a handler, which follows the nesting depth, gathers one record's members into
 * slots and converts them by the class's field table when the object closes. Finished records are
 * kept for a Snapshot or handed in batches to a RecordSink. Field and array failures are only
 * noted during the parse; result() reports them afterwards, so it must follow a successful parse.
 * Streaming also needs a last flush(), and a sink may hold records before a failure is returned.
 */
#include "backup/SnapshotReader.h"

#include "backup/JsonNumber.h"
#include "backup/SnapshotFormat.h"
#include "model/ModelSchema.h"
#include "model/Recurrence.h"
#include "platform/Clock.h"
#include "platform/TestObserver.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace tarvelo::SnapshotReader {

using namespace SnapshotFormat;

namespace {

using Kind = SnapshotReadFailure::Kind;
using Type = JsonValue::Type;

// Level 64 is accepted and level 65 refused, inside skipped values as well. RapidJSON parses
// recursively here, so this cap also bounds the call stack.
constexpr int maxDepth = 64;
// The longest plain text an amount read from a JSON number may become.
constexpr std::size_t maxAmountTextLength = 400;
// Slot numbers from 0 up are field indices, so the special slots are negative.
constexpr int identitySlot = -2;
// Records handed to a feed at a time: few enough to keep the writer busy from the start.
constexpr std::size_t feedBatch = 256;
constexpr int unknownSlot = -1;

SnapshotReadFailure failure(Kind kind, const QString &description = {})
{
    SnapshotReadFailure f;
    f.kind = kind;
    f.description = description;
    return f;
}

// Thrown while one record is built; the reader keeps it as its array's failure.
struct FieldFailure {
    SnapshotReadFailure failure;
};

// convert() relies on this not returning: several of its cases end in a call to fail() with no
// break after it.
[[noreturn]] void fail(Kind kind, const char *description)
{
    throw FieldFailure { failure(kind, QString::fromLatin1(description)) };
}

// How one record class is read: its fields in key order and its keys.
struct EntityPlan {
    // Not owned: the schema's entity must outlive the plan.
    const EntitySpec *entity = nullptr;
    std::vector<int> readOrder;                      ///< field indices by snapshot rank
    std::vector<std::pair<QByteArray, int>> keys;    ///< snapshot key -> field index (or identitySlot)
    // SameAsDate and UnitTimesQuantity use these as indices without a check, so a class whose
    // table has those defaults must also have the fields they read.
    int dateField = -1;
    int unitPriceField = -1;
    int quantityField = -1;

    explicit EntityPlan(const EntitySpec &spec) : entity(&spec)
    {
        for (std::size_t i = 0; i < spec.fields.size(); ++i) {
            // A field without a snapshot key is neither read nor given a default; it keeps what
            // the entity's make() gave it.
            if (spec.fields[i].snapshotKey.isEmpty())
                continue;
            readOrder.push_back(static_cast<int>(i));
            keys.emplace_back(spec.fields[i].snapshotKey, static_cast<int>(i));
        }
        // This order decides which bad field of a record is reported first. It also matters for
        // defaults computed from other fields: the date, unit price and quantity must rank before
        // the fields derived from them, or the derived value is taken before they are written.
        // Equal ranks keep their table order.
        std::stable_sort(readOrder.begin(), readOrder.end(), [&spec](int a, int b) {
            return spec.fields[std::size_t(a)].snapshotRank < spec.fields[std::size_t(b)].snapshotRank;
        });
        // Added last, so a field whose own snapshot key is "id" would be found before the
        // identity.
        keys.emplace_back(QByteArrayLiteral("id"), identitySlot);
        dateField = spec.fieldIndex(QStringLiteral("date"));
        unitPriceField = spec.fieldIndex(QStringLiteral("unitPrice"));
        quantityField = spec.fieldIndex(QStringLiteral("quantity"));
    }

    [[nodiscard]] int slotOf(std::string_view key) const
    {
        for (const auto &[name, slot] : keys)
            if (std::string_view(name.constData(), std::size_t(name.size())) == key)
                return slot;
        return unknownSlot;
    }
};

// One member value of the record being read.
struct Slot {
    bool present = false;
    Type type = Type::Null;
    bool boolean = false;
    // An offset into the handler's text buffer and not a pointer, because the buffer may move as
    // later members are appended.
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// One of the snapshot's arrays as it is being read.
struct ArrayState {
    bool present = false; ///< an array was given (not missing, not null)
    std::optional<SnapshotReadFailure> failure;
    std::vector<ModelContext::Replacement> records;

    void reset()
    {
        present = false;
        failure.reset();
        records.clear();
    }
};

QString keyText(const QByteArray &key)
{
    return QString::fromLatin1(key);
}

QString textOf(const JsonValue &v)
{
    return QString::fromUtf8(v.text.data(), static_cast<qsizetype>(v.text.size()));
}

// Turns one present, non-null member value into the field's stored value by its leniency.
FieldValue convert(const FieldSpec &field, const JsonValue &v)
{
    switch (field.leniency) {
    case SnapshotLeniency::Text:
    case SnapshotLeniency::Recurrence: {
        // Numbers and booleans are not turned into text; they fail as a wrong type.
        if (v.type != Type::String)
            throw FieldFailure { failure(Kind::WrongType) };
        QString text = textOf(v);
        if (field.leniency == SnapshotLeniency::Recurrence)
            return rawValue(readRecurrence(text));
        return text;
    }
    case SnapshotLeniency::Amount:
        if (v.type == Type::String)
            return parseAmount(v.text);
        // An amount goes through its plain text and so never through a floating-point value. A
        // number that yields no text within the length limit fails, whereas text that cannot be
        // read as an amount becomes 0.
        if (v.type == Type::Number)
            if (auto text = JsonNumber(v.text).plainText(maxAmountTextLength))
                return parseAmount(*text);
        fail(Kind::CorruptData, "Expected string or number");
    case SnapshotLeniency::Flag:
        switch (v.type) {
        case Type::Bool:
            return v.boolean;
        case Type::Number:
            // Whole number 0 is false and other whole numbers are true; a number with no whole
            // value falls through to the failure.
            if (auto whole = JsonNumber(v.text).wholeValue())
                return *whole != 0;
            break;
        case Type::String:
            // Text never fails here: whatever is not exactly "true" or "1", such as "TRUE" or
            // "yes", reads as false.
            return v.text == "true" || v.text == "1";
        default:
            break;
        }
        fail(Kind::CorruptData, "Expected bool");
    case SnapshotLeniency::Whole:
    case SnapshotLeniency::DayOfMonth:
    case SnapshotLeniency::Count: {
        std::optional<qint64> value;
        // A JSON number loses its fraction, so 2.9 becomes 2, but the text "2.9" fails because
        // integerFromText accepts only a sign and digits.
        if (v.type == Type::Number)
            value = JsonNumber(v.text).truncatedValue();
        else if (v.type == Type::String)
            value = integerFromText(v.text);
        if (!value)
            fail(Kind::CorruptData, "Expected int");
        qint64 low = std::numeric_limits<int>::min();
        qint64 high = std::numeric_limits<int>::max();
        if (field.leniency == SnapshotLeniency::DayOfMonth) {
            low = 1;
            high = 31;
        } else if (field.leniency == SnapshotLeniency::Count) {
            low = 1;
        }
        // Values out of range are pulled to the nearest bound and not refused: day 45 becomes 31,
        // and a count of 0 becomes 1.
        return std::clamp(*value, low, high);
    }
    case SnapshotLeniency::Date: {
        auto date = decodeDate(v);
        // decodeDate returns its failure; throwing it here lets endRecord add the array, position
        // and field to it.
        if (auto *f = std::get_if<SnapshotReadFailure>(&date))
            throw FieldFailure { std::move(*f) };
        return std::get<QDateTime>(std::move(date));
    }
    }
    fail(Kind::CorruptData, "Unknown field rule");
}

// The SAX side of the reader: RapidJSON tokenises, validates UTF-8 and the grammar; this
// handler keeps only the snapshot's own values and builds each record when its object closes.
// Reading failures do not stop the parse: malformed text anywhere is reported first.
class SnapshotHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SnapshotHandler> {
public:
    /// With a feed, each record goes to it as soon as it is built instead of into the snapshot.
    SnapshotHandler(const Schema &schema, const Clock &clock, RecordSink *feed = nullptr,
                    const std::atomic<bool> *stop = nullptr)
        : m_clock(clock), m_feed(feed), m_stop(stop)
    {
        // The position of an entity in the schema becomes its index in m_plans, m_arrays and
        // m_handedOver alike.
        for (const EntitySpec *entity : schema.entities)
            m_plans.emplace_back(*entity);
        m_arrays.resize(m_plans.size());
        m_handedOver.resize(m_plans.size());
        if (m_feed)
            m_batch.reserve(feedBatch);
        std::size_t widest = 0;
        for (const EntityPlan &plan : m_plans)
            widest = std::max(widest, plan.entity->fields.size());
        // One set of slots serves the records of all classes, so it is sized for the class with
        // the most fields.
        m_slots.resize(widest);
        m_text.reserve(4096);
    }

    bool Null() { return scalar({ Type::Null, false, {} }); }
    bool Bool(bool b) { return scalar({ Type::Bool, b, {} }); }
    // Reached because parse() asks for numbers as strings, which keeps their written digits.
    bool RawNumber(const char *s, rapidjson::SizeType n, bool) { return scalar({ Type::Number, false, { s, n } }); }
    bool String(const char *s, rapidjson::SizeType n, bool)
    {
        // The check runs before the value is used or skipped, so bad text in an ignored member is
        // still an error.
        return wellFormed(s, n) && scalar({ Type::String, false, { s, n } });
    }
    bool Key(const char *s, rapidjson::SizeType n, bool)
    {
        if (!wellFormed(s, n))
            return false;
        // Keys inside a skipped container must not touch m_topKey or m_slot, which belong to the
        // levels being read.
        if (m_skipFrom != 0)
            return true;
        const std::string_view key(s, n);
        // Depth 1 is the root object and depth 3 a record. Depth 2 is an array when it is read
        // into, so it has no keys.
        if (m_depth == 1)
            m_topKey = topKeyOf(key);
        else if (m_depth == 3)
            m_slot = m_plans[std::size_t(m_arrayKind)].slotOf(key);
        return true;
    }
    bool StartObject() { return open(Type::Object); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(Type::Array); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    /// Why the handler stopped the parse, if it did.
    [[nodiscard]] const char *stopReason() const { return m_stopReason; }

    /// Hands the records still held to the feed; false when it refused them.
    bool flush()
    {
        if (!m_feed || m_batch.empty())
            return true;
        if (!m_feed->put(std::move(m_batch)))
            return refuse();
        // A moved-from vector has no guaranteed content, so it is cleared and given its capacity
        // again before reuse.
        m_batch.clear();
        m_batch.reserve(feedBatch);
        return true;
    }

    /// The snapshot, or the first failure in key order. Call after a successful parse.
    std::variant<Snapshot, SnapshotReadFailure> result()
    {
        // A root that is valid JSON but no object fails here, with an empty path.
        if (m_rootType != Type::Object)
            return failure(m_rootType == Type::Null ? Kind::EmptyValue : Kind::WrongType);
        Snapshot snapshot;
        // A missing exportedAt and a null one both leave this empty, and the clock's time is used.
        // A bad one is reported ahead of failures in the arrays.
        if (m_exportedAt) {
            const JsonValue v { m_exportedAt->type, m_exportedAt->boolean, m_exportedText };
            auto date = decodeDate(v);
            if (auto *f = std::get_if<SnapshotReadFailure>(&date)) {
                f->path = QStringList { QStringLiteral("exportedAt") };
                return std::move(*f);
            }
            snapshot.exportedAt = std::get<QDateTime>(date);
        } else {
            snapshot.exportedAt = m_clock.now();
        }
        std::vector<std::size_t> order(m_plans.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Failures are searched by snapshot rank and not by the order of keys in the text, so the
        // one reported does not depend on how the writer arranged its arrays.
        std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            return m_plans[a].entity->snapshotRank < m_plans[b].entity->snapshotRank;
        });
        for (std::size_t i : order)
            if (m_arrays[i].failure)
                return std::move(*m_arrays[i].failure);
        for (std::size_t i = 0; i < m_plans.size(); ++i) {
            // The snapshot's list is indexed by record kind, which need not equal the entity's
            // position in the schema.
            const std::size_t kind = static_cast<std::size_t>(m_plans[i].entity->kind);
            // An optional array that was missing or null stays without a value, while a
            // non-optional one becomes an empty list. Snapshot::of() gives an empty list for both.
            if (m_arrays[i].present || !m_plans[i].entity->snapshotOptional)
                snapshot.records[kind] = std::move(m_arrays[i].records);
        }
        return snapshot;
    }

private:
    static constexpr int exportedAtKey = -2;

    // RapidJSON lets a lone low surrogate escape ("\udc00") through as its 3-byte form.
    bool wellFormed(const char *s, rapidjson::SizeType n)
    {
        const char *end = s + n;
        // In UTF-8 the byte 0xED only starts a sequence. A second byte up to 0x9F is an ordinary
        // character (U+D7FF is ED 9F BF), while 0xA0 and above encodes a surrogate.
        for (const char *p = s; (p = static_cast<const char *>(std::memchr(p, '\xED', std::size_t(end - p))));) {
            ++p;
            if (p < end && static_cast<unsigned char>(*p) >= 0xA0) {
                m_stopReason = "lone surrogate";
                return false;
            }
        }
        return true;
    }

    [[nodiscard]] int topKeyOf(std::string_view key) const
    {
        if (key == "exportedAt")
            return exportedAtKey;
        for (std::size_t i = 0; i < m_plans.size(); ++i) {
            const QByteArray &name = m_plans[i].entity->snapshotKey;
            if (!name.isEmpty() && std::string_view(name.constData(), std::size_t(name.size())) == key)
                return static_cast<int>(i);
        }
        return unknownSlot;
    }

    bool scalar(const JsonValue &v)
    {
        if (m_skipFrom == 0)
            land(v);
        // Landing a value can itself end the parse, when a repeated array key makes the feed
        // refuse, so the flag is read after it.
        return !m_refused;
    }

    // The feed stopped taking records (the store failed): so does the parse.
    bool refuse()
    {
        m_refused = true;
        m_stopReason = "the restore has stopped";
        return false;
    }

    // Enters a container. land() is given the depth outside it, since that level decides what the
    // container means; if the answer is no, everything up to its closing bracket is skipped.
    bool open(Type type)
    {
        const int at = m_depth++;
        if (m_depth > maxDepth) {
            m_stopReason = "nesting too deep";
            return false;
        }
        if (m_skipFrom == 0 && !land(JsonValue { type, false, {} }, at))
            m_skipFrom = m_depth;
        return !m_refused;
    }

    bool close()
    {
        // While skipping, only the close of the container that started it ends the skip. For a
        // record member {"a": [1]}, m_skipFrom is 4; the inner array closes at depth 5 and changes
        // nothing, then the object closes at 4 and clears it.
        if (m_skipFrom != 0) {
            if (m_skipFrom == m_depth)
                m_skipFrom = 0;
            --m_depth;
            return true;
        }
        // m_depth still counts the container being closed, so 3 is a record and 2 is one of the
        // snapshot's arrays.
        if (m_depth == 3) {
            endRecord();
            // Whoever asked has gone: the rest is not read.
            if (m_stop && m_stop->load(std::memory_order_relaxed))
                return refuse();
        } else if (m_depth == 2)
            m_arrayKind = -1;
        --m_depth;
        // endRecord() ignores the result of flush(), so a refusal by the feed stops the parse
        // through this flag.
        return !m_refused;
    }

    bool land(const JsonValue &v) { return land(v, m_depth); }

    // Takes a value found inside a container at `depth`; true to read into it (containers only).
    bool land(const JsonValue &v, int depth)
    {
        switch (depth) {
        case 0:
            m_rootType = v.type;
            return v.type == Type::Object;
        case 1:
            return topMember(v);
        case 2:
            return element(v);
        case 3:
            // A nested object or array still fills its slot with its type, so a known field fails
            // in convert() for its type; its contents are skipped.
            member(v);
            return false;
        default:
            return false;
        }
    }

    bool topMember(const JsonValue &v)
    {
        if (m_topKey == exportedAtKey) {
            if (v.type == Type::Null) {
                m_exportedAt.reset();
            } else {
                m_exportedAt = Slot { true, v.type, v.boolean, 0, 0 };
                // The text is copied because the view handed over by the parser lasts only for
                // this callback; it is decoded in result().
                m_exportedText.assign(v.text);
            }
            return false;
        }
        if (m_topKey < 0)
            return false;
        ArrayState &array = m_arrays[std::size_t(m_topKey)];
        // With a repeated key the last value wins, so an earlier failure or record list under it
        // is dropped, even when the new value is null.
        array.reset();
        if (m_handedOver[std::size_t(m_topKey)]) {
            // The key came again and its last list wins: the records handed over go.
            m_handedOver[std::size_t(m_topKey)] = false;
            // Flush comes first because old records of this kind may still be in the batch; sent
            // after the restart, they would join the new list.
            if (!flush() || !m_feed->restart(m_plans[std::size_t(m_topKey)].entity->kind)) {
                refuse();
                return false;
            }
        }
        if (v.type == Type::Null)
            return false;
        if (v.type != Type::Array) {
            SnapshotReadFailure f = failure(Kind::WrongType);
            f.path = QStringList { keyText(m_plans[std::size_t(m_topKey)].entity->snapshotKey) };
            array.failure = std::move(f);
            return false;
        }
        array.present = true;
        m_arrayKind = m_topKey;
        m_index = 0;
        return true;
    }

    bool element(const JsonValue &v)
    {
        ArrayState &array = m_arrays[std::size_t(m_arrayKind)];
        // Counted before the checks so that it stays the element's position from 0; m_recordIndex
        // keeps it for failures found when the record closes.
        const int index = m_index++;
        // The first failure of an array is the one kept, and its later elements are not read.
        if (array.failure)
            return false;
        if (v.type == Type::Object) {
            m_recordIndex = index;
            m_text.clear();
            m_slot = unknownSlot;
            // Clearing `present` is enough: the other parts of a slot are read only when it is
            // set.
            for (Slot &s : m_slots)
                s.present = false;
            m_identity = Slot {};
            return true;
        }
        array.failure = at(index, failure(v.type == Type::Null ? Kind::EmptyValue : Kind::WrongType));
        return false;
    }

    void member(const JsonValue &v)
    {
        if (m_slot == unknownSlot)
            return;
        Slot &s = m_slot == identitySlot ? m_identity : m_slots[std::size_t(m_slot)];
        // The sizes fit 32 bits because parse() caps the input at 128 MiB and decoding JSON
        // escapes never lengthens the text. For a repeated key the slot moves to the newer text,
        // and the older stays unused in the buffer.
        s = Slot { true, v.type, v.boolean, static_cast<std::uint32_t>(m_text.size()),
                   static_cast<std::uint32_t>(v.text.size()) };
        m_text.append(v.text);
    }

    SnapshotReadFailure at(int index, SnapshotReadFailure f, const QByteArray &field = {}) const
    {
        // Takes the array name from m_arrayKind, so it may be called only while that array is
        // open.
        f.path = QStringList { keyText(m_plans[std::size_t(m_arrayKind)].entity->snapshotKey), QString::number(index) };
        if (!field.isEmpty())
            f.path.append(keyText(field));
        return f;
    }

    [[nodiscard]] JsonValue valueOf(const Slot &s) const
    {
        // The view points into m_text and is good only until the next member is appended or the
        // next record starts.
        return JsonValue { s.type, s.boolean, std::string_view(m_text).substr(s.offset, s.length) };
    }

    // Builds one record from the slots. A failure drops the record and marks its array, so no
    // further record of that array is built; records already handed to the feed are not taken back
    // here.
    void endRecord()
    {
        const EntityPlan &plan = m_plans[std::size_t(m_arrayKind)];
        ArrayState &array = m_arrays[std::size_t(m_arrayKind)];
        if (array.failure)
            return;
        const std::vector<FieldSpec> &fields = plan.entity->fields;
        std::unique_ptr<Record> record = plan.entity->make();
        for (int index : plan.readOrder) {
            const FieldSpec &field = fields[std::size_t(index)];
            const Slot &slot = m_slots[std::size_t(index)];
            // An explicit null is handled like a missing member below, apart from which failure a
            // required field gives.
            if (slot.present && slot.type != Type::Null) {
                try {
                    field.write(*record, convert(field, valueOf(slot)));
                } catch (FieldFailure &stop) {
                    array.failure = at(m_recordIndex, std::move(stop.failure), field.snapshotKey);
                    return;
                }
                continue;
            }
            switch (field.whenMissing) {
            case SnapshotDefault::Required: {
                // A required field that is null reports an empty value at the field's path; one
                // that is missing reports its key, with a path ending at the record.
                if (slot.present) {
                    array.failure = at(m_recordIndex, failure(Kind::EmptyValue), field.snapshotKey);
                } else {
                    SnapshotReadFailure f = at(m_recordIndex, failure(Kind::MissingKey));
                    f.key = keyText(field.snapshotKey);
                    array.failure = std::move(f);
                }
                return;
            }
            case SnapshotDefault::Value:
                field.write(*record, field.snapshotDefault);
                break;
            case SnapshotDefault::Absent:
                field.write(*record, FieldValue());
                break;
            case SnapshotDefault::Now:
                field.write(*record, m_clock.now());
                break;
            case SnapshotDefault::SameAsDate:
                // Reads the date back from the record and not from the slot, so a date that was
                // itself defaulted is copied as well.
                field.write(*record, fields[std::size_t(plan.dateField)].read(*record));
                break;
            case SnapshotDefault::UnitTimesQuantity: {
                const FieldValue unit = fields[std::size_t(plan.unitPriceField)].read(*record);
                const FieldValue quantity = fields[std::size_t(plan.quantityField)].read(*record);
                const Decimal *price = std::get_if<Decimal>(&unit);
                const qint64 *count = std::get_if<qint64>(&quantity);
                // With a unit price of 2.5 and a quantity of 4 this writes 10. If the price is not
                // held as a Decimal or the quantity as a whole number, the field gets an empty
                // value.
                field.write(*record, price && count ? FieldValue(*price * Decimal(*count)) : FieldValue());
                break;
            }
            }
        }
        // Identities are advisory: a value that is no text simply asks for none.
        QString identity;
        if (m_identity.present && m_identity.type == Type::String)
            identity = textOf(valueOf(m_identity));
        if (!m_feed) {
            array.records.push_back({ std::move(record), std::move(identity) });
            return;
        }
        // Set when the record enters the batch, before the feed has seen it, so a repeated key
        // restarts the kind in either case.
        m_handedOver[std::size_t(m_arrayKind)] = true;
        m_batch.push_back({ std::move(record), std::move(identity) });
        // The batch is shared by all arrays, so one batch can hold records of several kinds.
        if (m_batch.size() >= feedBatch)
            flush();
    }

    const Clock &m_clock;
    RecordSink *m_feed = nullptr;
    const std::atomic<bool> *m_stop = nullptr;
    std::vector<ModelContext::Replacement> m_batch; ///< built, not yet handed to the feed
    std::vector<bool> m_handedOver;                 ///< per array: records went to the feed
    // Once set it is never cleared: the handler serves a single parse.
    bool m_refused = false;
    std::vector<EntityPlan> m_plans;
    std::vector<ArrayState> m_arrays;
    std::vector<Slot> m_slots;
    Slot m_identity;
    // Decoded text of the current record's members, end to end; cleared when the next record
    // starts.
    std::string m_text;
    std::optional<Slot> m_exportedAt;
    std::string m_exportedText;
    Type m_rootType = Type::Null;
    int m_depth = 0;
    // Depths count from 1 inside the root, so 0 is free to mean that nothing is skipped.
    int m_skipFrom = 0; ///< depth of the container being skipped; 0: none
    int m_topKey = unknownSlot;
    int m_arrayKind = -1;
    int m_index = 0;
    int m_recordIndex = 0;
    int m_slot = unknownSlot;
    const char *m_stopReason = nullptr;
};

} // namespace

namespace {

TestObserver readings;

// Runs the parse; the failure of text that is no JSON (or too large), if so.
std::optional<SnapshotReadFailure> parse(const QByteArray &bytes, SnapshotHandler &handler)
{
    readings.notify();
    // Checked before any parsing, and the 32-bit offsets in the slots depend on it.
    if (bytes.size() > maxSnapshotBytes)
        return failure(Kind::CorruptData, QStringLiteral("JSON text too large (%1 bytes, at most %2)")
                                              .arg(bytes.size())
                                              .arg(maxSnapshotBytes));
    // Read where they stand: a copy of a snapshot of any size would double what it costs.
    rapidjson::MemoryStream stream(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    rapidjson::Reader reader;
    const rapidjson::ParseResult parsed
        = reader.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag>(stream, handler);
    QString error;
    if (parsed.IsError()) {
        // A handler returning false shows up as RapidJSON's general termination code, so the
        // handler's own reason is shown in its place when it has one.
        const char *what = parsed.Code() == rapidjson::kParseErrorTermination && handler.stopReason()
            ? handler.stopReason()
            : rapidjson::GetParseError_En(parsed.Code());
        error = QStringLiteral("Invalid JSON at byte %1: %2").arg(parsed.Offset()).arg(QLatin1String(what));
    } else if (stream.Tell() != static_cast<std::size_t>(bytes.size())) {
        // A NUL byte reads as the end of the text to the parser.
        error = QStringLiteral("Invalid JSON at byte %1: unexpected text after the value").arg(stream.Tell());
    }
    if (!error.isEmpty())
        return failure(Kind::CorruptData, error);
    return std::nullopt;
}

} // namespace

// The observer is called at the start of each parse, before the size check, so refused inputs are
// counted too.
void setReadObserverForTesting(std::function<void()> observer)
{
    readings.set(std::move(observer));
}

// Parse failures come back before result() is asked, so malformed text takes precedence over a bad
// field found earlier in it. A stop request also returns as corrupt data, with its reason in the
// description.
std::variant<Snapshot, SnapshotReadFailure> readSnapshot(const QByteArray &bytes, const Clock &clock,
                                                         const Schema &schema, const std::atomic<bool> *stop)
{
    SnapshotHandler handler(schema, clock, nullptr, stop);
    if (auto f = parse(bytes, handler))
        return std::move(*f);
    return handler.result();
}

std::optional<SnapshotReadFailure> streamSnapshot(const QByteArray &bytes, const Clock &clock,
                                                  ModelContext::ReplacementFeed &feed)
{
    // The store's end of a replacement, as a sink.
    struct Feed final : RecordSink {
        ModelContext::ReplacementFeed &feed;
        explicit Feed(ModelContext::ReplacementFeed &f) : feed(f) {}
        bool put(std::vector<ModelContext::Replacement> &&batch) override { return feed.put(std::move(batch)); }
        // Passes the restart on to the store's feed, which must answer false to end the parse.
        bool restart(RecordKind kind) override { return feed.restart(kind); }
    } sink(feed);
    return streamSnapshot(bytes, clock, sink);
}

std::optional<SnapshotReadFailure> streamSnapshot(const QByteArray &bytes, const Clock &clock, RecordSink &sink,
                                                  const std::atomic<bool> *stop)
{
    SnapshotHandler handler(modelSchema(), clock, &sink, stop);
    if (auto f = parse(bytes, handler))
        return f;
    // The parse leaves the last, partly filled batch behind: with 600 records, two batches of 256
    // have gone and 88 are still held.
    if (!handler.flush())
        return failure(Kind::CorruptData, QStringLiteral("the restore has stopped"));
    // The records have already left, so the result serves only to find a noted failure. The sink
    // may hold complete-looking data by then, and the caller must not keep it when a failure is
    // returned.
    auto result = handler.result();
    if (auto *f = std::get_if<SnapshotReadFailure>(&result))
        return std::move(*f);
    return std::nullopt;
}

std::variant<Snapshot, SnapshotReadFailure> readSnapshot(const QByteArray &bytes, const Clock &clock,
                                                         const std::atomic<bool> *stop)
{
    return readSnapshot(bytes, clock, modelSchema(), stop);
}

Snapshot decodeSnapshot(const QByteArray &bytes, const Clock &clock, const std::atomic<bool> *stop)
{
    auto result = readSnapshot(bytes, clock, stop);
    // The throwing form for callers that want a BackupError: the failure's path and key are put
    // into its message.
    if (auto *f = std::get_if<SnapshotReadFailure>(&result))
        throw makeDecodeError(*f);
    return std::get<Snapshot>(std::move(result));
}

} // namespace tarvelo::SnapshotReader
