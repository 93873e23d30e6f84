// Executing INSERT, UPDATE and DELETE: the target table locked, values
// converted to the column types, the changed rows counted.
#include "engine/data/larch_scopes.h"
#include "engine/files/engine_error.h"
#include "engine/records/field_values.h"
#include "engine/records/record_fields.h"
#include "query/exec/query_execution.h"
#include "query/expr/node_store.h"
#include "query/sql/sql_lexer.h"

namespace larch {

namespace {

void DropOpenBlobs(TDataFile& file) {
    if (TBlobFile* blob = file.Blob()) blob->DropOpenBlobs();
}

// The records an UPDATE or DELETE visits: the whole condition as the
// target's filter, or every record slot.
std::vector<uint32_t> MatchingRecords(TDataFile& file, TFilterList& list, std::unique_ptr<TExpressionNode> working) {
    RecordSet set;
    {
        TReadScope read(file);
        if (working) {
            TFilter* filter = list.AddTree(std::move(working), true);
            list.Activate(filter);
            set = list.Combined();
        } else {
            const uint32_t next = file.Header().nextRecordNumber;
            set = MakeRecordSet(next);
            for (uint32_t n = 1; n < next; ++n) AddRecord(set, n);
        }
    }
    std::vector<uint32_t> numbers;
    ForEachRecord(set, [&](uint32_t n) { numbers.push_back(n); });
    return numbers;
}

// Reads the target's records and works out their new values (UPDATE),
// evaluated against the record itself.
class RowChanger {
public:
    RowChanger(TDataFile& file, TSourceDataFile& target, const std::vector<std::unique_ptr<TExpressionNode>>& values,
               const std::vector<uint16_t>& targetFields, ColumnProvider provider)
        : m_file(file),
          m_target(target),
          m_values(values),
          m_targetFields(targetFields),
          m_provider(std::move(provider)) {}

    // The image of record `number`; false for a slot not in use.
    bool Read(uint32_t number, std::vector<uint8_t>& image) {
        if (number >= m_file.Header().nextRecordNumber) return false;
        TRecordPin record(m_file, m_file.GetRecord(number));
        if (!record.get() || record->image[0] != kRecordInUse) return false;
        image = record->image;
        return true;
    }

    // `image` with the new values stored; raises the type mismatch of a
    // value that does not fit its column.
    void Change(uint32_t number, const std::vector<uint8_t>& image, std::vector<uint8_t>& changed) {
        m_target.record = image.data();
        changed = image;
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            const TFieldDescriptor& field = m_file.Fields()[m_targetFields[i] - 1];
            TExpressionNode value;
            EvaluateExpression(*m_values[i], m_provider, TCompareLanguage{}, value);
            if (!StoreNodeValue(m_file, field, value, changed.data(), number)) {
                m_target.record = nullptr;
                DropOpenBlobs(m_file);
                TSqlLexer::RaiseError("Type mismatch between column " + field.name + " and constant value " +
                                      NodeValueText(value) + " in UPDATE statement");
            }
        }
        m_target.record = nullptr;
    }

private:
    TDataFile& m_file;
    TSourceDataFile& m_target;
    const std::vector<std::unique_ptr<TExpressionNode>>& m_values;
    const std::vector<uint16_t>& m_targetFields;
    ColumnProvider m_provider;
};

}  // namespace

void TDataQuery::Execution::ExecuteInsert() {
    TDataFile& file = *files.front();
    TSourceDataFile& target = *query.m_result.sourceTables.front();
    const std::vector<std::unique_ptr<TExpressionNode>> values = TypedValues();
    const ColumnProvider provider = Provider();
    TTableLockScope lock(file);  // from the start of the statement to its end
    TWriteScope write(file);
    std::vector<uint8_t> image(file.ImageSize(), 0);
    ApplyFieldDefaults(file.Fields(), image.data());
    target.record = nullptr;
    const uint32_t owner = file.NextInsertNumber();
    try {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const TFieldDescriptor& field = file.Fields()[targetFields[i] - 1];
            TExpressionNode value;
            EvaluateExpression(*values[i], provider, TCompareLanguage{}, value);
            if (!StoreNodeValue(file, field, value, image.data(), owner))
                TSqlLexer::RaiseError("Type mismatch between column " + field.name + " and constant value " +
                                      NodeValueText(value) + " in INSERT statement");
        }
        file.InsertRecord(image);
    } catch (...) {
        DropOpenBlobs(file);
        throw;
    }
    write.Finish();
    affectedRows = 1;
}

void TDataQuery::Execution::ExecuteChange(std::unique_ptr<TExpressionNode> working, bool deleting) {
    TDataFile& file = *files.front();
    std::vector<std::unique_ptr<TExpressionNode>> values;
    if (!deleting) values = TypedValues();
    RowChanger changer(file, *query.m_result.sourceTables.front(), values, targetFields, Provider());
    TTableLockScope lock(file);  // from the start of the statement to its end
    const std::vector<uint32_t> numbers = MatchingRecords(file, *filters.front(), std::move(working));

    std::vector<uint8_t> image, changed;
    if (!deleting) {
        // Every value is converted once before anything is written, so that
        // a value that does not fit leaves the table as it was.
        TReadScope read(file);
        for (uint32_t number : numbers) {
            if (!changer.Read(number, image)) continue;
            changer.Change(number, image, changed);
            DropOpenBlobs(file);
        }
    }

    TWriteScope write(file);
    const auto& progress = query.m_settings.progress;
    uint32_t visited = 0;
    for (uint32_t number : numbers) {
        if (progress) {
            ++visited;
            bool abort = false;
            progress(visited, static_cast<int>(visited * 100.0 / numbers.size() + 0.5), abort);
            if (abort) break;
        }
        try {
            file.LockRecord(number);
        } catch (const ELarchEngineError& e) {
            // A record another user is editing is left alone.
            if (e.ErrorCode() == err::RecordInUse) continue;
            throw;
        }
        try {
            if (changer.Read(number, image)) {
                if (deleting) {
                    file.DeleteRecord(number);
                } else {
                    changer.Change(number, image, changed);
                    file.UpdateRecord(number, changed);
                }
                ++affectedRows;
            }
        } catch (...) {
            DropOpenBlobs(file);
            file.UnlockRecord(number);
            throw;
        }
        file.UnlockRecord(number);
    }
    write.Finish();
    RemoveFilters();
}

}  // namespace larch
