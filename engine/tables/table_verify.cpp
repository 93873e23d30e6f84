// Cross-checks of a table's data, index and blob files.
#include "engine/tables/table_verify.h"

#include <set>

#include "engine/data/larch_scopes.h"
#include "engine/files/byte_order.h"
#include "engine/files/engine_error.h"
#include "engine/index/index_key.h"
#include "engine/records/record_fields.h"

namespace larch {
namespace {

constexpr std::size_t kMaxProblems = 200;

class Report {
public:
    void Add(const std::string& line) {
        if (m_lines.size() < kMaxProblems) m_lines.push_back(line);
    }
    void AddAll(const std::string& prefix, const std::vector<std::string>& lines) {
        for (const std::string& line : lines) Add(prefix + line);
    }
    std::vector<std::string> Take() { return std::move(m_lines); }

private:
    std::vector<std::string> m_lines;
};

std::string Rec(uint32_t n) { return "record " + std::to_string(n) + ": "; }

// The checks of one table, each adding its findings to the report.
class TableVerifier {
public:
    TableVerifier(TDataFile& file, Report& report)
        : m_file(file),
          m_index(file.Index()),
          m_header(file.Header()),
          m_last(file.Header().nextRecordNumber - 1),
          m_hasPrimary(!file.Index().NoPrimaryIndex()),
          m_report(report) {
        for (int slot = 0; slot <= m_index.SecondaryCount(); ++slot) {
            if (m_index.SlotUsed(slot)) m_slots.push_back(slot);
        }
        if (m_hasPrimary) m_slots.push_back(kSysDeletedSlot);
    }

    void Run() {
        for (int slot : m_slots)
            m_report.AddAll("index " + m_index.IndexDisplayName(slot) + ": ", m_index.Verify(slot));
        for (uint32_t n = 1; n <= m_last; ++n) CheckRecord(n);
        CheckCounts();
        CheckFreeChain();
        if (m_file.Blob()) m_report.AddAll("blob file: ", m_file.Blob()->Verify(m_chains));
    }

private:
    void CheckRecord(uint32_t n) {
        TRecordPin record(m_file, m_file.GetRecord(n));
        const uint8_t* image = record->image.data();
        uint32_t id = RecordId(image);
        if (image[0] == kRecordDeleted) {
            CheckDeleted(n, id);
            return;
        }
        if (image[0] != kRecordInUse) {
            m_report.Add(Rec(n) + "status byte " + std::to_string(image[0]));
            return;
        }
        ++m_inUse;
        if (id == 0 || id > m_header.lastRecordId)
            m_report.Add(Rec(n) + "record ID " + std::to_string(id) + " out of range");
        if (!m_ids.insert(id).second) m_report.Add(Rec(n) + "record ID " + std::to_string(id) + " used twice");
        CheckKeys(n, id, image);
        CollectChains(n, image);
    }

    void CheckDeleted(uint32_t n, uint32_t id) {
        m_deleted.insert(n);
        if (!m_hasPrimary) return;
        uint8_t key[kSysDeletedKeyLength];
        BuildSysDeletedKey(kRecordDeleted, id, key);
        uint32_t at = 0;
        if (!m_index.FindExact(kSysDeletedSlot, key, &at) || at != n) {
            m_report.Add(Rec(n) + "deleted slot has no \"Sys Deleted\" key");
        }
    }

    // Every index holds the record's key, pointing at the record.
    void CheckKeys(uint32_t n, uint32_t id, const uint8_t* image) {
        for (int slot : m_slots) {
            std::vector<uint8_t> key;
            if (slot == kSysDeletedSlot) {
                key.resize(kSysDeletedKeyLength);
                BuildSysDeletedKey(kRecordInUse, id, key.data());
            } else {
                key = m_file.KeyOf(slot, image);
            }
            uint32_t at = 0;
            if (!m_index.FindExact(slot, key.data(), &at)) {
                m_report.Add(Rec(n) + "no key in index " + m_index.IndexDisplayName(slot));
            } else if (at != n) {
                m_report.Add(Rec(n) + "key in index " + m_index.IndexDisplayName(slot) + " points to record " +
                             std::to_string(at));
            }
        }
    }

    // The blob chains the record's blob fields start, for the blob file's check.
    void CollectChains(uint32_t n, const uint8_t* image) {
        for (const TFieldDescriptor& f : m_file.Fields()) {
            if (!f.IsBlob() || FieldIsNull(f, image)) continue;
            uint32_t first = GetUInt32Field(f, image);
            if (first == 0) continue;
            if (!m_file.Blob()) {
                m_report.Add(Rec(n) + "blob field " + f.name + " without a blob file");
                continue;
            }
            m_chains.emplace_back(first, n);
        }
    }

    void CheckCounts() {
        if (m_index.RecordCount() != m_inUse) {
            m_report.Add("index header counts " + std::to_string(m_index.RecordCount()) + " records, " +
                         std::to_string(m_inUse) + " are in use");
        }
        for (int slot : m_slots) {
            uint32_t expected = slot == kSysDeletedSlot ? m_last : m_inUse;
            uint32_t keys = m_index.KeyCount(slot);
            if (keys != expected) {
                m_report.Add("index " + m_index.IndexDisplayName(slot) + " holds " + std::to_string(keys) +
                             " keys, expected " + std::to_string(expected));
            }
        }
    }

    // The free-record chain: deleted records only, each once.
    void CheckFreeChain() {
        std::set<uint32_t> chained;
        for (uint32_t n = m_header.freeRecordHead; n != 0;) {
            if (n > m_last || !m_deleted.count(n) || !chained.insert(n).second) {
                m_report.Add("free-record chain broken at record " + std::to_string(n));
                break;
            }
            TRecordPin record(m_file, m_file.GetRecord(n));
            n = GetU32(record->image.data() + 1);
        }
        if (m_hasPrimary && chained.size() != m_deleted.size()) {
            m_report.Add("free-record chain holds " + std::to_string(chained.size()) + " of " +
                         std::to_string(m_deleted.size()) + " deleted records");
        }
    }

    TDataFile& m_file;
    TIndexFile& m_index;
    const TDataHeader& m_header;
    const uint32_t m_last;
    const bool m_hasPrimary;
    Report& m_report;
    std::vector<int> m_slots;
    uint32_t m_inUse = 0;
    std::set<uint32_t> m_deleted;
    std::set<uint32_t> m_ids;
    std::vector<std::pair<uint32_t, uint32_t>> m_chains;
};

}  // namespace

std::vector<std::string> VerifyTable(TDataFile& file) {
    Report report;
    THeldReadLocks locks;
    locks.Hold(file);
    try {
        TableVerifier(file, report).Run();
    } catch (const ELarchEngineError& e) {
        report.Add(e.what());
    }
    locks.Release();
    return report.Take();
}

}  // namespace larch
