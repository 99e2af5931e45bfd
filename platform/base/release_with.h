#pragma once
// A unique_ptr deleter that hands the pointer to a C library's own release function:
//   using SslPtr = std::unique_ptr<SSL, bf::ReleaseWith<SSL_free>>;
namespace bf {

template <auto Release>
struct ReleaseWith {
  void operator()(auto* handle) const noexcept { Release(handle); }
};

}  // namespace bf
