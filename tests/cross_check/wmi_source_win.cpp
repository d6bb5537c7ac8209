/*
 * Asks WMI for processor counts and whether a hypervisor is present. askWMI sets up COM on the
 * calling thread, connect opens ROOT\CIMV2 and sets the proxy's security, and propertyValues runs
 * one WQL SELECT per property, turning each instance's value into a number. sum adds the values of
 * every instance, while single demands exactly one. ComRef, Bstr and Variant free their COM
 * resources on scope exit, so each early error return releases whatever was acquired.
 */
#include "sources_win.h"

#include <oleauto.h>
#include <wbemidl.h>

#include <utility>

namespace crosscheck {

namespace {

// Owns one reference to a COM object.
template <class T> class ComRef {
  public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    // The source is left null so that only one destructor releases the reference; connect hands
    // its services out this way.
    ComRef(ComRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~ComRef() {
        if (object_ != nullptr) {
            object_->Release();
        }
    }

    // Gives the raw slot to a call that fills it and does not release what it held, so each call
    // here is made on a freshly made, empty ComRef.
    T** put() { return &object_; }
    T* get() const { return object_; }
    T* operator->() const { return object_; }

  private:
    T* object_ = nullptr;
};

class Bstr {
  public:
    explicit Bstr(const wchar_t* text) : text_(SysAllocString(text)) {}
    // Copying is deleted because each copy's destructor would free the same string.
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(text_); }

    BSTR get() const { return text_; }

  private:
    BSTR text_;
};

class Variant {
  public:
    Variant() { VariantInit(&value_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { VariantClear(&value_); }

    VARIANT* get() { return &value_; }

  private:
    VARIANT value_;
};

// COM for this thread, as long as the answers are being asked for.
class Apartment {
  public:
    Apartment() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
    // CoUninitialize is paired only with a successful CoInitializeEx; S_FALSE, a thread already
    // set up, counts as success and still needs its pair.
    ~Apartment() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }

    HRESULT result() const { return result_; }

  private:
    HRESULT result_;
};

std::string failed(const char* call, HRESULT result) {
    return std::string(call) + ": " + hresultText(result);
}

Answer<ComRef<IWbemServices>> connect() {
    const HRESULT security =
        CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                             RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    // RPC_E_TOO_LATE means the process's security is already set, for example by an earlier
    // askWMI, so it is let through.
    if (FAILED(security) && security != RPC_E_TOO_LATE) {
        return std::unexpected(failed("CoInitializeSecurity", security));
    }
    ComRef<IWbemLocator> locator;
    HRESULT result = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWbemLocator, reinterpret_cast<void**>(locator.put()));
    if (FAILED(result)) {
        return std::unexpected(failed("CoCreateInstance(WbemLocator)", result));
    }
    ComRef<IWbemServices> services;
    const Bstr space(L"ROOT\\CIMV2");
    result = locator->ConnectServer(space.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                    services.put());
    if (FAILED(result)) {
        return std::unexpected(failed("IWbemLocator::ConnectServer(ROOT\\CIMV2)", result));
    }
    // WMI calls through the services proxy use this authentication and impersonation level.
    result =
        CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                          RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    if (FAILED(result)) {
        return std::unexpected(failed("CoSetProxyBlanket", result));
    }
    return services;
}

// Keeps only the low byte of each wide character, enough for the ASCII class and property names
// quoted in messages.
std::string narrow(const wchar_t* text) {
    std::string shown;
    for (; *text != 0; ++text) {
        shown += static_cast<char>(*text);
    }
    return shown;
}

// The property of every instance of the class, each as a number (a boolean as 0 or 1).
Answer<std::vector<std::uint64_t>> propertyValues(IWbemServices* services, const wchar_t* className,
                                                  const wchar_t* property) {
    const std::string name = narrow(className) + "." + narrow(property);
    // For example "SELECT NumberOfCores FROM Win32_Processor".
    const std::wstring text = std::wstring(L"SELECT ") + property + L" FROM " + className;
    const Bstr language(L"WQL");
    const Bstr query(text.c_str());
    ComRef<IEnumWbemClassObject> instances;
    HRESULT result = services->ExecQuery(language.get(), query.get(),
                                         WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                                         nullptr, instances.put());
    if (FAILED(result)) {
        return std::unexpected(failed(("query of " + name).c_str(), result));
    }
    std::vector<std::uint64_t> values;
    for (;;) {
        ComRef<IWbemClassObject> instance;
        ULONG returned = 0;
        // Waits without limit for one object; a returned count of 0 ends the enumeration, since
        // its end is a success code that FAILED does not catch.
        result = instances->Next(static_cast<long>(WBEM_INFINITE), 1, instance.put(), &returned);
        if (FAILED(result)) {
            return std::unexpected(failed(("next instance of " + name).c_str(), result));
        }
        if (returned == 0) {
            break;
        }
        Variant value;
        result = instance->Get(property, 0, value.get(), nullptr, nullptr);
        if (FAILED(result)) {
            return std::unexpected(failed(("IWbemClassObject::Get of " + name).c_str(), result));
        }
        // A missing value fails the whole property instead of being counted as zero.
        if (value.get()->vt == VT_NULL || value.get()->vt == VT_EMPTY) {
            return std::unexpected(name + " has no value");
        }
        // Booleans map to 0 or 1 directly rather than going through the conversion below.
        if (value.get()->vt == VT_BOOL) {
            values.push_back(value.get()->boolVal != VARIANT_FALSE ? 1 : 0);
            continue;
        }
        // Any other type is converted in place to an unsigned 64-bit integer, and a value that
        // will not convert fails the property.
        result = VariantChangeType(value.get(), value.get(), 0, VT_UI8);
        if (FAILED(result)) {
            return std::unexpected(failed(("VariantChangeType of " + name).c_str(), result));
        }
        values.push_back(value.get()->ullVal);
    }
    // Having no instance is an error, so sum and single never work on an empty list.
    if (values.empty()) {
        return std::unexpected("no instance of " + narrow(className));
    }
    return values;
}

// For example two instances of 8 cores give 16; an error passes through unchanged.
Answer<std::uint64_t> sum(const Answer<std::vector<std::uint64_t>>& values) {
    if (!values) {
        return std::unexpected(values.error());
    }
    std::uint64_t total = 0;
    for (const std::uint64_t value : *values) {
        total += value;
    }
    return total;
}

Answer<std::uint64_t> single(const Answer<std::vector<std::uint64_t>>& values) {
    if (!values) {
        return std::unexpected(values.error());
    }
    if (values->size() != 1) {
        return std::unexpected(std::to_string(values->size()) +
                               " instances where one was expected");
    }
    return values->front();
}

} // namespace

// The apartment is made before the services and so is destroyed after them, releasing every COM
// object while COM is still initialized.
WMIAnswers askWMI() {
    const Apartment apartment;
    if (FAILED(apartment.result())) {
        const std::string reason = failed("CoInitializeEx", apartment.result());
        // Without COM no question can be asked, so all four answers carry the same reason.
        return {std::unexpected(reason), std::unexpected(reason), std::unexpected(reason),
                std::unexpected(reason)};
    }
    auto services = connect();
    if (!services) {
        const std::string& reason = services.error();
        return {std::unexpected(reason), std::unexpected(reason), std::unexpected(reason),
                std::unexpected(reason)};
    }
    IWbemServices* wmi = services->get();
    WMIAnswers answers{
        sum(propertyValues(wmi, L"Win32_Processor", L"NumberOfLogicalProcessors")),
        sum(propertyValues(wmi, L"Win32_Processor", L"NumberOfCores")),
        single(propertyValues(wmi, L"Win32_ComputerSystem", L"NumberOfProcessors")),
        std::unexpected(std::string()),
    };
    // HypervisorPresent is a boolean, so its one value is 0 or 1 and becomes a bool here; an error
    // passes through unchanged.
    const auto present = single(propertyValues(wmi, L"Win32_ComputerSystem", L"HypervisorPresent"));
    answers.hypervisorPresent =
        present ? Answer<bool>(*present != 0) : std::unexpected(present.error());
    return answers;
}

} // namespace crosscheck
