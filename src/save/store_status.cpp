/*
 * Maps the store's numeric read statuses and error types to string literals. The returned pointers
 * stay valid for the whole run and must not be freed. A number without a case gives "unknown",
 * never null.
 */
#include "save/store_status.hpp"

namespace kelvorn::save {

const char* readStatusName(int status) {
    switch (status) {
        case READ_SUCCESS:
            return "READ_SUCCESS";
        case READ_FAILURE:
            return "READ_FAILURE";
        case READ_PRIM_ONLY:
            return "READ_PRIM_ONLY";
        case READ_SECO_ONLY:
            return "READ_SECO_ONLY";
        case READ_INITIALIZE:
            return "READ_INITIALIZE";
        case READ_OLD_RESERVE:
            return "READ_OLD_RESERVE";
        default:
            return "unknown";
    }
}

// The two code sets overlap as plain ints: 1 is READ_FAILURE above but ERROR_TYPE_READ_EOF here.
const char* errorTypeName(int errorType) {
    switch (errorType) {
        case ERROR_TYPE_NONE:
            return "none";
        case ERROR_TYPE_READ_EOF:
            return "ERROR_TYPE_READ_EOF";
        case ERROR_TYPE_READ_IO:
            return "ERROR_TYPE_READ_IO";
        case ERROR_TYPE_READ_DEF:
            return "ERROR_TYPE_READ_DEF";
        case ERROR_TYPE_WRITE_Error:
            return "ERROR_TYPE_WRITE_Error";
        case ERROR_TYPE_NOTFOUND:
            return "ERROR_TYPE_NOTFOUND";
        default:
            return "unknown";
    }
}

}  // namespace kelvorn::save
