// Builds the engine's error texts and raises ELarchEngineError.
#include "engine/files/engine_error.h"

#include <cerrno>
#include <string_view>

namespace larch {
namespace {

constexpr TCodeText kTexts[] = {
    {err::BeginningOfFile, "Beginning of file encountered in data file {file}"},
    {err::EndOfFile, "End of file encountered in data file {file}"},
    {err::KeyNotFound, "Key not found in index {index} of data file {file}"},
    {err::RecordNotFound, "Record not found in data file {file}"},
    {err::EndOfBlob, "End of blob data in data file {file} reached prematurely"},
    {err::HeaderCorrupt, "Header information corrupt in data file {file}"},
    {err::RecordBuffersCorrupt, "Data record buffers corrupt in data file {file}"},
    {err::BlobBuffersCorrupt, "BLOB block buffers corrupt in data file {file}"},
    {err::IndexBuffersCorrupt, "Index page buffers corrupt in data file {file}"},
    {err::ReadError, "Error reading from data file {file}"},
    {err::WriteError, "Error writing to data file {file}"},
    {err::CannotDelete, "Cannot delete data file {file}"},
    {err::HeaderAccess, "Error accessing file header information for data file {file}"},
    {err::RecordSizeExceeded, "Maximum record size exceeded in data file {file}"},
    {err::TableFull, "The data file {file} is full and cannot contain any more data"},
    {err::TooManyFilters, "Too many filters defined for data file {file}"},
    {err::IndexLimits,
     "Maximum or minimum limits on number of indexes or fields in an index exceeded in data file {file}"},
    {err::FieldLimits, "Maximum or minimum limits on number of fields or field size exceeded in data file {file}"},
    {err::TooManyBlobs, "Too many blobs opened in data file {file}"},
    {err::BlobFieldsOrBlockSize, "Too many blob fields or invalid blob block size specified for data file {file}"},
    {err::DuplicateKey, "Duplicate key found in index {index} of data file {file}"},
    {err::BelowMinimum, "The value for the field {field} in data file {file} is below the minimum allowable value"},
    {err::AboveMaximum, "The value for the field {field} in data file {file} is above the maximum allowable value"},
    {err::ValueRequired, "A value must be provided for the field {field} in data file {file}"},
    {err::InvalidFieldNumberOrName, "Invalid field number or name {field} specified for data file {file}"},
    {err::PrimaryIndexExists, "A primary index is already defined for data file {file} and cannot be added again"},
    {err::InvalidBlobOffset, "Invalid blob offset into data file {file} specified"},
    {err::InvalidFieldDefinition, "Invalid field definition specified for the field {field} in data file {file}"},
    {err::InvalidValidityCheck,
     "Invalid default, min or max validity check, or expression specified for {field} in data file {file}"},
    {err::IndexNameMissing, "The secondary index name is missing or not specified for data file {file}"},
    {err::InvalidPassword, "Password provided for data file {file} is invalid"},
    {err::InvalidIndexName, "Invalid secondary index name {index} specified for data file {file}"},
    {err::InvalidIndexField, "Invalid field number {field} specified in index {index} for data file {file}"},
    {err::InvalidKeySize, "Invalid key size specified in index {index} for data file {file}"},
    {err::IndexExists, "The secondary index {index} already exists for data file {file}"},
    {err::InvalidBlobLength, "Invalid blob length in data file {file}"},
    {err::InvalidBlobHandle, "Invalid blob handle for data file {file} specified"},
    {err::AlreadyInUse, "Data file {file} is already in use"},
    {err::InvalidFieldName, "Invalid or duplicate field name {field} specified for data file {file}"},
    {err::InvalidFilterHandle, "Invalid filter handle specified for data file {file}"},
    {err::InvalidFilterExpression, "Invalid filter expression specified for data file {file}"},
    {err::PrimaryIndexRemoval, "The primary index cannot be removed from data file {file}"},
    {err::TableLocked, "The data file {file} is already locked by another user"},
    {err::CannotUnlock, "Cannot unlock data file or record in data file {file}"},
    {err::LockFailure, "General lock failure with data file {file}"},
    {err::MustBeExclusive, "Data file {file} must be opened exclusively"},
    {err::RecordInUse, "Record in data file {file} is in use by another user"},
    {err::PasswordRequired, "Insufficient rights to data file {file}, a password is required"},
    {err::InvalidBlobField, "Invalid blob field {field} specified for data file {file}"},
    {err::NotInitialized, "Larch engine not initialized"},
    {err::InvalidPath, "Invalid path or file name for data file {file}"},
    {err::TooManyFiles, "Too many files open while attempting to open data file {file}"},
    {err::AccessDenied, "Access denied to data file {file}"},
    {err::InvalidHandle, "Invalid file handle for data file {file}"},
    {err::OutOfMemory, "There is insufficient operating system memory available for the current operation"},
    {err::InvalidMemoryLength, "Invalid length for in-memory data file {file}"},
    {err::DeviceAccessDenied, "Access denied to logical operating system device for data file {file}"},
    {err::FileMoved, "Data file {file} has been moved"},
    {err::UnknownOsError, "An unknown operating system error #{oserror} occurred with data file {file}"},
    {err::Sql, "SQL - {detail}"},
    {err::WrongVersion, "Data file {file} is not the correct version"},
    {err::UnsupportedCompression, "Index file {file} uses a key compression that is not supported"},
    {err::InvalidIndexFieldType, "Invalid field type specified for index {index} in data file {file}"},
    {err::LanguageDriver, "The language driver for data file {file} is not available or installed"},
};

constexpr const char* kUnknownText = "Unknown error occurred with data file {file}";

std::string Substitute(std::string_view pattern, const TErrorContext& c) {
    std::string out;
    out.reserve(pattern.size() + c.file.size());
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '{') {
            std::size_t close = pattern.find('}', i);
            std::string_view name = pattern.substr(i + 1, close - i - 1);
            if (name == "file")
                out += c.file;
            else if (name == "field")
                out += c.field;
            else if (name == "index")
                out += c.index;
            else if (name == "detail")
                out += c.detail;
            else if (name == "oserror")
                out += std::to_string(c.osError);
            i = close + 1;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

}  // namespace

ELarchEngineError::ELarchEngineError(int code, TErrorContext context)
    : hollin::EDatabaseError("Larch Engine Error # " + std::to_string(code) + " " + ErrorText(code, context)),
      m_errors{TLarchError{code, ErrorText(code, context)}},
      m_context(std::move(context)) {}

std::span<const TCodeText> ErrorTexts() { return kTexts; }

std::string ErrorText(int code, const TErrorContext& context) {
    const char* pattern = kUnknownText;
    for (const TCodeText& entry : kTexts) {
        if (entry.code == code) {
            pattern = entry.pattern;
            break;
        }
    }
    std::string text = Substitute(pattern, context);
    if (text.size() > kMaxErrorText) text.resize(kMaxErrorText);
    return text;
}

void RaiseEngineError(int code, TErrorContext context) { throw ELarchEngineError(code, std::move(context)); }

int MapOsError(int osError) {
    switch (osError) {
        case ENOENT:
        case ENOTDIR: return err::InvalidPath;
        case EMFILE:
        case ENFILE: return err::TooManyFiles;
        case EACCES:
        case EPERM:
        case EROFS: return err::AccessDenied;
        case EBADF: return err::InvalidHandle;
        case ENOMEM: return err::OutOfMemory;
        case ENXIO:
        case ENODEV: return err::DeviceAccessDenied;
        case EXDEV: return err::FileMoved;
        default: return err::UnknownOsError;
    }
}

void RaiseOsError(int osError, const std::string& file) {
    RaiseEngineError(MapOsError(osError), {.file = file, .osError = osError});
}

}  // namespace larch
