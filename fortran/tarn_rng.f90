! The Fortran interface of tarn_rng: module tarn_rng wraps the whole C
! interface (tarn_rng/tarn_rng_c.h) in Fortran types, so that a program
! needs no bind(C) of its own. docs/languages.md ("Fortran") explains the
! conventions; in short:
!   - every operation that can fail is an integer function returning one of
!     the TARN_RNG_* codes; TARN_RNG_OK is 0, and a refusal changes nothing;
!   - generators, discrete tables and plans are derived types that own their
!     C object, free it when finalised, and copy it (an independent copy) on
!     assignment; a make or load that fails leaves the variable as it was;
!   - names are character(*) of any length (no NUL needed); strings come back
!     as character(:), allocatable;
!   - Fortran has no unsigned integers: a seed is an integer(int64) in
!     0 .. 2^32 - 1, and every uint64 (streams, counts, advance steps, the
!     values of count samplers) is an integer(int64) holding its bit pattern,
!     so values from 2^63 up read as negative numbers; tarn_rng_u64 builds
!     one from a decimal string or two 32-bit halves, tarn_rng_u64_string
!     writes one in decimal;
!   - arrays are filled whole: n is size(out); rows of multivariate samplers
!     are the columns of out(k, n);
!   - list positions (generator and sampler names) count from 1.
module tarn_rng
  use, intrinsic :: iso_c_binding
  use, intrinsic :: iso_fortran_env, only: int8, int32, int64, real32, real64
  implicit none
  private

  ! The result codes (tarn_rng_c.h says which one wins when several apply).
  integer, parameter, public :: TARN_RNG_OK = 0
  integer, parameter, public :: TARN_RNG_INVALID_STATE = 1
  integer, parameter, public :: TARN_RNG_INVALID_SUBSTREAM = 2
  integer, parameter, public :: TARN_RNG_UNSUPPORTED = 3
  integer, parameter, public :: TARN_RNG_BAD_ARGUMENT = 4
  integer, parameter, public :: TARN_RNG_NO_MEMORY = 5

  ! Why a checkpoint was refused.
  integer, parameter, public :: TARN_RNG_CHECKPOINT_ACCEPTED = 0
  integer, parameter, public :: TARN_RNG_CHECKPOINT_TRUNCATED = 1
  integer, parameter, public :: TARN_RNG_CHECKPOINT_NOT_A_CHECKPOINT = 2
  integer, parameter, public :: TARN_RNG_CHECKPOINT_UNKNOWN_VERSION = 3
  integer, parameter, public :: TARN_RNG_CHECKPOINT_CORRUPTED = 4
  integer, parameter, public :: TARN_RNG_CHECKPOINT_MALFORMED = 5
  integer, parameter, public :: TARN_RNG_CHECKPOINT_UNKNOWN_GENERATOR = 6
  integer, parameter, public :: TARN_RNG_CHECKPOINT_OTHER_GENERATOR = 7
  integer, parameter, public :: TARN_RNG_CHECKPOINT_REFUSED_STATE = 8

  ! What a sampler or plan writes, and a parameter's kind.
  integer, parameter, public :: TARN_RNG_TYPE_FLOAT64 = 0
  integer, parameter, public :: TARN_RNG_TYPE_FLOAT32 = 1
  integer, parameter, public :: TARN_RNG_TYPE_UINT64 = 2
  integer, parameter, public :: TARN_RNG_TYPE_UINT8 = 3
  integer, parameter, public :: TARN_RNG_PARAM_REAL = 0
  integer, parameter, public :: TARN_RNG_PARAM_COUNT = 1

  integer(int64), parameter, public :: TARN_RNG_PLAN_DEFAULT_BLOCK = 65536_int64

  integer(int64), parameter :: TWO32 = 4294967296_int64

  type, public :: tarn_rng_gen
    type(c_ptr), private :: handle = c_null_ptr
  contains
    final :: gen_final
  end type

  type, public :: tarn_rng_discrete_table
    type(c_ptr), private :: handle = c_null_ptr
  contains
    final :: table_final
  end type

  type, public :: tarn_rng_plan
    type(c_ptr), private :: handle = c_null_ptr
  contains
    final :: plan_final
  end type

  ! A plan's parameter: a real parameter reads %real, a count parameter
  ! %count (the uint64 bit pattern). tarn_rng_real_param and
  ! tarn_rng_count_param make one.
  type, public, bind(C) :: tarn_rng_param
    real(c_double) :: real = 0
    integer(c_int64_t) :: count = 0
  end type

  interface assignment(=)
    module procedure gen_assign, table_assign, plan_assign
  end interface
  public :: assignment(=)

  interface tarn_rng_u64
    module procedure u64_from_string, u64_from_halves
  end interface

  interface tarn_rng_plan_fill
    module procedure plan_fill_f64, plan_fill_f32, plan_fill_u64, plan_fill_u8
  end interface
  interface tarn_rng_plan_parallel_fill
    module procedure plan_parallel_fill_f64, plan_parallel_fill_f32, plan_parallel_fill_u64, &
      plan_parallel_fill_u8
  end interface

  public :: tarn_rng_u64, tarn_rng_u64_string, tarn_rng_u32_value
  public :: tarn_rng_generator_count, tarn_rng_generator_name, tarn_rng_error_string
  public :: tarn_rng_version, tarn_rng_version_string
  public :: tarn_rng_new, tarn_rng_clone, tarn_rng_free, tarn_rng_is_made
  public :: tarn_rng_name, tarn_rng_has_randn, tarn_rng_has_streams
  public :: tarn_rng_uniform_int, tarn_rng_next_double, tarn_rng_next_u32
  public :: tarn_rng_reset, tarn_rng_seed, tarn_rng_get_full_precision, tarn_rng_set_full_precision
  public :: tarn_rng_advance, tarn_rng_jump_to_substream, tarn_rng_num_streams, tarn_rng_num_substreams
  public :: tarn_rng_log2_stream_len, tarn_rng_log2_substream_len
  public :: tarn_rng_get_stream_index, tarn_rng_get_substream_index
  public :: tarn_rng_set_stream_index, tarn_rng_set_substream_index
  public :: tarn_rng_state_size, tarn_rng_get_state, tarn_rng_set_state
  public :: tarn_rng_checkpoint_size, tarn_rng_save_checkpoint, tarn_rng_load_checkpoint
  public :: tarn_rng_restore_checkpoint, tarn_rng_checkpoint_reason_string
  public :: tarn_rng_dirichlet, tarn_rng_multinomial, tarn_rng_multivariate_hypergeometric
  public :: tarn_rng_multivariate_normal, tarn_rng_sample_without_replacement
  public :: tarn_rng_sample_weighted_without_replacement
  public :: tarn_rng_make_discrete_table, tarn_rng_discrete_table_size, tarn_rng_discrete
  public :: tarn_rng_discrete_table_free
  public :: tarn_rng_sampler_count, tarn_rng_sampler_name, tarn_rng_sampler_info
  public :: tarn_rng_sampler_param, tarn_rng_type_size
  public :: tarn_rng_real_param, tarn_rng_count_param
  public :: tarn_rng_plan_new, tarn_rng_plan_free, tarn_rng_plan_type
  public :: tarn_rng_plan_fill, tarn_rng_plan_parallel_fill
  public :: tarn_rng_randu, tarn_rng_randn, tarn_rng_normal, tarn_rng_uniform, &
    tarn_rng_normal_mean_sd, tarn_rng_lognormal, tarn_rng_standard_cauchy, tarn_rng_laplace, &
    tarn_rng_logistic, tarn_rng_gumbel, tarn_rng_weibull, tarn_rng_rayleigh, tarn_rng_pareto, &
    tarn_rng_power, tarn_rng_triangular, tarn_rng_wald, tarn_rng_von_mises, tarn_rng_uniform_float, &
    tarn_rng_normal_float, tarn_rng_standard_exponential, tarn_rng_exponential, &
    tarn_rng_standard_gamma, tarn_rng_gamma, tarn_rng_beta, tarn_rng_chi_square, tarn_rng_student_t, &
    tarn_rng_fisher_f, tarn_rng_bernoulli, tarn_rng_binomial, tarn_rng_poisson, tarn_rng_geometric, &
    tarn_rng_negative_binomial, tarn_rng_hypergeometric, tarn_rng_log_series, tarn_rng_zipf, &
    tarn_rng_noncentral_chi_square, tarn_rng_noncentral_f, tarn_rng_uniform_ints, tarn_rng_words

  interface
    function c_strlen(s) bind(C, name='strlen')
      import
      type(c_ptr), value :: s
      integer(c_size_t) :: c_strlen
    end function
    integer(c_size_t) function c_generator_count() bind(C, name='tarn_rng_generator_count')
      import
    end function
    type(c_ptr) function c_generator_name(i) bind(C, name='tarn_rng_generator_name')
      import
      integer(c_size_t), value :: i
    end function
    type(c_ptr) function c_error_string(code) bind(C, name='tarn_rng_error_string')
      import
      integer(c_int), value :: code
    end function
    integer(c_int) function c_version() bind(C, name='tarn_rng_version')
      import
    end function
    type(c_ptr) function c_version_string() bind(C, name='tarn_rng_version_string')
      import
    end function
    integer(c_int) function c_new(out, name, seed, stream, full) bind(C, name='tarn_rng_new')
      import
      type(c_ptr) :: out
      character(kind=c_char) :: name(*)
      integer(c_int32_t), value :: seed
      integer(c_int64_t), value :: stream
      integer(c_int), value :: full
    end function
    integer(c_int) function c_clone(out, g) bind(C, name='tarn_rng_clone')
      import
      type(c_ptr) :: out
      type(c_ptr), value :: g
    end function
    subroutine c_free(g) bind(C, name='tarn_rng_free')
      import
      type(c_ptr), value :: g
    end subroutine
    type(c_ptr) function c_name(g) bind(C, name='tarn_rng_name')
      import
      type(c_ptr), value :: g
    end function
    integer(c_int) function c_has_randn(g) bind(C, name='tarn_rng_has_randn')
      import
      type(c_ptr), value :: g
    end function
    integer(c_int) function c_has_streams(g) bind(C, name='tarn_rng_has_streams')
      import
      type(c_ptr), value :: g
    end function
    integer(c_int) function c_uniform_int(g, n, out) bind(C, name='tarn_rng_uniform_int')
      import
      type(c_ptr), value :: g
      integer(c_int64_t), value :: n
      integer(c_int64_t) :: out
    end function
    integer(c_int) function c_next_double(g, out) bind(C, name='tarn_rng_next_double')
      import
      type(c_ptr), value :: g
      real(c_double) :: out
    end function
    integer(c_int) function c_next_u32(g, out) bind(C, name='tarn_rng_next_u32')
      import
      type(c_ptr), value :: g
      integer(c_int32_t) :: out
    end function
    integer(c_int) function c_reset(g, seed) bind(C, name='tarn_rng_reset')
      import
      type(c_ptr), value :: g
      integer(c_int32_t), value :: seed
    end function
    integer(c_int) function c_seed(g, out) bind(C, name='tarn_rng_seed')
      import
      type(c_ptr), value :: g
      integer(c_int32_t) :: out
    end function
    integer(c_int) function c_get_full_precision(g, out) bind(C, name='tarn_rng_get_full_precision')
      import
      type(c_ptr), value :: g
      integer(c_int) :: out
    end function
    integer(c_int) function c_set_full_precision(g, v) bind(C, name='tarn_rng_set_full_precision')
      import
      type(c_ptr), value :: g
      integer(c_int), value :: v
    end function
    integer(c_int) function c_advance(g, n) bind(C, name='tarn_rng_advance')
      import
      type(c_ptr), value :: g
      integer(c_int64_t), value :: n
    end function
    integer(c_int) function c_jump_to_substream(g, k) bind(C, name='tarn_rng_jump_to_substream')
      import
      type(c_ptr), value :: g
      integer(c_int64_t), value :: k
    end function
    integer(c_int) function c_set_stream_index(g, k) bind(C, name='tarn_rng_set_stream_index')
      import
      type(c_ptr), value :: g
      integer(c_int64_t), value :: k
    end function
    integer(c_int) function c_set_substream_index(g, k) bind(C, name='tarn_rng_set_substream_index')
      import
      type(c_ptr), value :: g
      integer(c_int64_t), value :: k
    end function
    integer(c_int) function c_num_streams(g, out) bind(C, name='tarn_rng_num_streams')
      import
      type(c_ptr), value :: g
      integer(c_int64_t) :: out
    end function
    integer(c_int) function c_num_substreams(g, out) bind(C, name='tarn_rng_num_substreams')
      import
      type(c_ptr), value :: g
      integer(c_int64_t) :: out
    end function
    integer(c_int) function c_log2_stream_len(g, out) bind(C, name='tarn_rng_log2_stream_len')
      import
      type(c_ptr), value :: g
      integer(c_int64_t) :: out
    end function
    integer(c_int) function c_log2_substream_len(g, out) bind(C, name='tarn_rng_log2_substream_len')
      import
      type(c_ptr), value :: g
      integer(c_int64_t) :: out
    end function
    integer(c_int) function c_get_stream_index(g, out) bind(C, name='tarn_rng_get_stream_index')
      import
      type(c_ptr), value :: g
      integer(c_int64_t) :: out
    end function
    integer(c_int) function c_get_substream_index(g, out) bind(C, name='tarn_rng_get_substream_index')
      import
      type(c_ptr), value :: g
      integer(c_int64_t) :: out
    end function
    integer(c_size_t) function c_state_size(g) bind(C, name='tarn_rng_state_size')
      import
      type(c_ptr), value :: g
    end function
    integer(c_int) function c_get_state(g, buf, size) bind(C, name='tarn_rng_get_state')
      import
      type(c_ptr), value :: g
      integer(c_int8_t) :: buf(*)
      integer(c_size_t), value :: size
    end function
    integer(c_int) function c_set_state(g, buf, size) bind(C, name='tarn_rng_set_state')
      import
      type(c_ptr), value :: g
      integer(c_int8_t) :: buf(*)
      integer(c_size_t), value :: size
    end function
    integer(c_size_t) function c_checkpoint_size(g) bind(C, name='tarn_rng_checkpoint_size')
      import
      type(c_ptr), value :: g
    end function
    integer(c_int) function c_save_checkpoint(g, buf, size, written) bind(C, name='tarn_rng_save_checkpoint')
      import
      type(c_ptr), value :: g
      integer(c_int8_t) :: buf(*)
      integer(c_size_t), value :: size
      integer(c_size_t) :: written
    end function
    integer(c_int) function c_load_checkpoint_ex(out, data, size, reason) &
        bind(C, name='tarn_rng_load_checkpoint_ex')
      import
      type(c_ptr) :: out
      integer(c_int8_t) :: data(*)
      integer(c_size_t), value :: size
      integer(c_int) :: reason
    end function
    integer(c_int) function c_restore_checkpoint_ex(g, data, size, reason) &
        bind(C, name='tarn_rng_restore_checkpoint_ex')
      import
      type(c_ptr), value :: g
      integer(c_int8_t) :: data(*)
      integer(c_size_t), value :: size
      integer(c_int) :: reason
    end function
    type(c_ptr) function c_checkpoint_reason_string(r) bind(C, name='tarn_rng_checkpoint_reason_string')
      import
      integer(c_int), value :: r
    end function
    integer(c_int) function c_dirichlet(g, alpha, k, out, n) bind(C, name='tarn_rng_dirichlet')
      import
      type(c_ptr), value :: g
      real(c_double) :: alpha(*), out(*)
      integer(c_int64_t), value :: k, n
    end function
    integer(c_int) function c_multinomial(g, trials, p, k, out, n) bind(C, name='tarn_rng_multinomial')
      import
      type(c_ptr), value :: g
      integer(c_int64_t), value :: trials, k, n
      real(c_double) :: p(*)
      integer(c_int64_t) :: out(*)
    end function
    integer(c_int) function c_multivariate_hypergeometric(g, colors, k, sample, out, n) &
        bind(C, name='tarn_rng_multivariate_hypergeometric')
      import
      type(c_ptr), value :: g
      integer(c_int64_t) :: colors(*), out(*)
      integer(c_int64_t), value :: k, sample, n
    end function
    integer(c_int) function c_multivariate_normal(g, mean, cov, dim, out, n) &
        bind(C, name='tarn_rng_multivariate_normal')
      import
      type(c_ptr), value :: g
      real(c_double) :: mean(*), cov(*), out(*)
      integer(c_int64_t), value :: dim, n
    end function
    integer(c_int) function c_sample_without_replacement(g, population, k, out) &
        bind(C, name='tarn_rng_sample_without_replacement')
      import
      type(c_ptr), value :: g
      integer(c_int64_t), value :: population, k
      integer(c_int64_t) :: out(*)
    end function
    integer(c_int) function c_sample_weighted_without_replacement(g, weights, population, k, out) &
        bind(C, name='tarn_rng_sample_weighted_without_replacement')
      import
      type(c_ptr), value :: g
      real(c_double) :: weights(*)
      integer(c_int64_t), value :: population, k
      integer(c_int64_t) :: out(*)
    end function
    integer(c_int) function c_make_discrete_table(weights, k, out) bind(C, name='tarn_rng_make_discrete_table')
      import
      real(c_double) :: weights(*)
      integer(c_int64_t), value :: k
      type(c_ptr) :: out
    end function
    integer(c_int) function c_discrete_table_clone(out, t) bind(C, name='tarn_rng_discrete_table_clone')
      import
      type(c_ptr) :: out
      type(c_ptr), value :: t
    end function
    subroutine c_discrete_table_free(t) bind(C, name='tarn_rng_discrete_table_free')
      import
      type(c_ptr), value :: t
    end subroutine
    integer(c_int64_t) function c_discrete_table_size(t) bind(C, name='tarn_rng_discrete_table_size')
      import
      type(c_ptr), value :: t
    end function
    integer(c_int) function c_discrete(g, t, out, n) bind(C, name='tarn_rng_discrete')
      import
      type(c_ptr), value :: g, t
      integer(c_int64_t) :: out(*)
      integer(c_int64_t), value :: n
    end function
    integer(c_size_t) function c_sampler_count() bind(C, name='tarn_rng_sampler_count')
      import
    end function
    type(c_ptr) function c_sampler_name(i) bind(C, name='tarn_rng_sampler_name')
      import
      integer(c_size_t), value :: i
    end function
    integer(c_int) function c_sampler_info(name, type, n_params) bind(C, name='tarn_rng_sampler_info')
      import
      character(kind=c_char) :: name(*)
      integer(c_int) :: type
      integer(c_size_t) :: n_params
    end function
    integer(c_int) function c_sampler_param(name, i, param_name, kind) bind(C, name='tarn_rng_sampler_param')
      import
      character(kind=c_char) :: name(*)
      integer(c_size_t), value :: i
      type(c_ptr) :: param_name
      integer(c_int) :: kind
    end function
    integer(c_size_t) function c_type_size(type) bind(C, name='tarn_rng_type_size')
      import
      integer(c_int), value :: type
    end function
    integer(c_int) function c_plan_new(out, generator, seed, stream, full, distribution, params, &
        n_params, block) bind(C, name='tarn_rng_plan_new')
      import
      type(c_ptr) :: out
      character(kind=c_char) :: generator(*), distribution(*)
      integer(c_int32_t), value :: seed
      integer(c_int64_t), value :: stream, block
      integer(c_int), value :: full
      type(tarn_rng_param) :: params(*)
      integer(c_size_t), value :: n_params
    end function
    integer(c_int) function c_plan_clone(out, p) bind(C, name='tarn_rng_plan_clone')
      import
      type(c_ptr) :: out
      type(c_ptr), value :: p
    end function
    subroutine c_plan_free(p) bind(C, name='tarn_rng_plan_free')
      import
      type(c_ptr), value :: p
    end subroutine
    integer(c_int) function c_plan_type(p, type) bind(C, name='tarn_rng_plan_type')
      import
      type(c_ptr), value :: p
      integer(c_int) :: type
    end function
    integer(c_int) function c_plan_fill(p, first, count, out) bind(C, name='tarn_rng_plan_fill')
      import
      type(c_ptr), value :: p, out
      integer(c_int64_t), value :: first, count
    end function
    integer(c_int) function c_plan_parallel_fill(p, first, count, out, threads) &
        bind(C, name='tarn_rng_plan_parallel_fill')
      import
      type(c_ptr), value :: p, out
      integer(c_int64_t), value :: first, count
      integer(c_int), value :: threads
    end function
    integer(c_int) function c_randu(g, out, n_values) bind(C, name='tarn_rng_randu')
      import
      type(c_ptr), value :: g
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_randn(g, out, n_values) bind(C, name='tarn_rng_randn')
      import
      type(c_ptr), value :: g
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_normal(g, out, n_values) bind(C, name='tarn_rng_normal')
      import
      type(c_ptr), value :: g
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_uniform(g, low, high, out, n_values) bind(C, name='tarn_rng_uniform')
      import
      type(c_ptr), value :: g
      real(c_double), value :: low
      real(c_double), value :: high
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_normal_mean_sd(g, mean, stddev, out, n_values) bind(C, name='tarn_rng_normal_mean_sd')
      import
      type(c_ptr), value :: g
      real(c_double), value :: mean
      real(c_double), value :: stddev
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_lognormal(g, mean, sigma, out, n_values) bind(C, name='tarn_rng_lognormal')
      import
      type(c_ptr), value :: g
      real(c_double), value :: mean
      real(c_double), value :: sigma
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_standard_cauchy(g, out, n_values) bind(C, name='tarn_rng_standard_cauchy')
      import
      type(c_ptr), value :: g
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_laplace(g, loc, scale, out, n_values) bind(C, name='tarn_rng_laplace')
      import
      type(c_ptr), value :: g
      real(c_double), value :: loc
      real(c_double), value :: scale
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_logistic(g, loc, scale, out, n_values) bind(C, name='tarn_rng_logistic')
      import
      type(c_ptr), value :: g
      real(c_double), value :: loc
      real(c_double), value :: scale
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_gumbel(g, loc, scale, out, n_values) bind(C, name='tarn_rng_gumbel')
      import
      type(c_ptr), value :: g
      real(c_double), value :: loc
      real(c_double), value :: scale
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_weibull(g, a, out, n_values) bind(C, name='tarn_rng_weibull')
      import
      type(c_ptr), value :: g
      real(c_double), value :: a
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_rayleigh(g, scale, out, n_values) bind(C, name='tarn_rng_rayleigh')
      import
      type(c_ptr), value :: g
      real(c_double), value :: scale
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_pareto(g, a, out, n_values) bind(C, name='tarn_rng_pareto')
      import
      type(c_ptr), value :: g
      real(c_double), value :: a
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_power(g, a, out, n_values) bind(C, name='tarn_rng_power')
      import
      type(c_ptr), value :: g
      real(c_double), value :: a
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_triangular(g, left, mode, right, out, n_values) bind(C, name='tarn_rng_triangular')
      import
      type(c_ptr), value :: g
      real(c_double), value :: left
      real(c_double), value :: mode
      real(c_double), value :: right
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_wald(g, mean, scale, out, n_values) bind(C, name='tarn_rng_wald')
      import
      type(c_ptr), value :: g
      real(c_double), value :: mean
      real(c_double), value :: scale
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_von_mises(g, mu, kappa, out, n_values) bind(C, name='tarn_rng_von_mises')
      import
      type(c_ptr), value :: g
      real(c_double), value :: mu
      real(c_double), value :: kappa
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_uniform_float(g, out, n_values) bind(C, name='tarn_rng_uniform_float')
      import
      type(c_ptr), value :: g
      real(c_float) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_normal_float(g, out, n_values) bind(C, name='tarn_rng_normal_float')
      import
      type(c_ptr), value :: g
      real(c_float) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_standard_exponential(g, out, n_values) bind(C, name='tarn_rng_standard_exponential')
      import
      type(c_ptr), value :: g
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_exponential(g, scale, out, n_values) bind(C, name='tarn_rng_exponential')
      import
      type(c_ptr), value :: g
      real(c_double), value :: scale
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_standard_gamma(g, shape, out, n_values) bind(C, name='tarn_rng_standard_gamma')
      import
      type(c_ptr), value :: g
      real(c_double), value :: shape
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_gamma(g, shape, scale, out, n_values) bind(C, name='tarn_rng_gamma')
      import
      type(c_ptr), value :: g
      real(c_double), value :: shape
      real(c_double), value :: scale
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_beta(g, a, b, out, n_values) bind(C, name='tarn_rng_beta')
      import
      type(c_ptr), value :: g
      real(c_double), value :: a
      real(c_double), value :: b
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_chi_square(g, df, out, n_values) bind(C, name='tarn_rng_chi_square')
      import
      type(c_ptr), value :: g
      real(c_double), value :: df
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_student_t(g, df, out, n_values) bind(C, name='tarn_rng_student_t')
      import
      type(c_ptr), value :: g
      real(c_double), value :: df
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_fisher_f(g, dfnum, dfden, out, n_values) bind(C, name='tarn_rng_fisher_f')
      import
      type(c_ptr), value :: g
      real(c_double), value :: dfnum
      real(c_double), value :: dfden
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_bernoulli(g, p, out, n_values) bind(C, name='tarn_rng_bernoulli')
      import
      type(c_ptr), value :: g
      real(c_double), value :: p
      integer(c_int8_t) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_binomial(g, trials, p, out, n_values) bind(C, name='tarn_rng_binomial')
      import
      type(c_ptr), value :: g
      integer(c_int64_t), value :: trials
      real(c_double), value :: p
      integer(c_int64_t) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_poisson(g, mean, out, n_values) bind(C, name='tarn_rng_poisson')
      import
      type(c_ptr), value :: g
      real(c_double), value :: mean
      integer(c_int64_t) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_geometric(g, p, out, n_values) bind(C, name='tarn_rng_geometric')
      import
      type(c_ptr), value :: g
      real(c_double), value :: p
      integer(c_int64_t) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_negative_binomial(g, r, p, out, n_values) bind(C, name='tarn_rng_negative_binomial')
      import
      type(c_ptr), value :: g
      real(c_double), value :: r
      real(c_double), value :: p
      integer(c_int64_t) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_hypergeometric(g, good, bad, sample, out, n_values) bind(C, name='tarn_rng_hypergeometric')
      import
      type(c_ptr), value :: g
      integer(c_int64_t), value :: good
      integer(c_int64_t), value :: bad
      integer(c_int64_t), value :: sample
      integer(c_int64_t) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_log_series(g, p, out, n_values) bind(C, name='tarn_rng_log_series')
      import
      type(c_ptr), value :: g
      real(c_double), value :: p
      integer(c_int64_t) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_zipf(g, a, out, n_values) bind(C, name='tarn_rng_zipf')
      import
      type(c_ptr), value :: g
      real(c_double), value :: a
      integer(c_int64_t) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_noncentral_chi_square(g, df, nonc, out, n_values) bind(C, name='tarn_rng_noncentral_chi_square')
      import
      type(c_ptr), value :: g
      real(c_double), value :: df
      real(c_double), value :: nonc
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_noncentral_f(g, dfnum, dfden, nonc, out, n_values) bind(C, name='tarn_rng_noncentral_f')
      import
      type(c_ptr), value :: g
      real(c_double), value :: dfnum
      real(c_double), value :: dfden
      real(c_double), value :: nonc
      real(c_double) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_uniform_ints(g, n, out, n_values) bind(C, name='tarn_rng_uniform_ints')
      import
      type(c_ptr), value :: g
      integer(c_int64_t), value :: n
      integer(c_int64_t) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
    integer(c_int) function c_words(g, out, n_values) bind(C, name='tarn_rng_words')
      import
      type(c_ptr), value :: g
      integer(c_int32_t) :: out(*)
      integer(c_int64_t), value :: n_values
    end function
  end interface

contains

  ! ---- Helpers: strings, unsigned values ----

  ! A C string (NULL gives "").
  function from_c(p) result(s)
    type(c_ptr), intent(in) :: p
    character(:), allocatable :: s
    character(kind=c_char), pointer :: chars(:)
    integer(c_size_t) :: n, i
    if (.not. c_associated(p)) then
      s = ''
      return
    end if
    n = c_strlen(p)
    call c_f_pointer(p, chars, [n])
    allocate(character(len=n) :: s)
    do i = 1, n
      s(i:i) = chars(i)
    end do
  end function

  function to_c(s) result(c)
    character(*), intent(in) :: s
    character(kind=c_char, len=:), allocatable :: c
    c = s // c_null_char
  end function

  ! The uint64 of a decimal string ("18446744073709551615"), as its bit
  ! pattern; ok (when present) is .false. for anything but 1 to 20 digits
  ! naming a value below 2^64, and the result is then 0.
  function u64_from_string(text, ok) result(x)
    character(*), intent(in) :: text
    logical, intent(out), optional :: ok
    integer(int64) :: x, hi, lo, d
    integer :: i
    logical :: good
    character(:), allocatable :: t
    t = trim(adjustl(text))
    hi = 0
    lo = 0
    good = len(t) > 0
    do i = 1, len(t)
      d = index('0123456789', t(i:i)) - 1
      if (d < 0) good = .false.
      if (.not. good) exit
      ! (hi, lo) = 10 (hi, lo) + d, each half below 2^32
      lo = lo * 10 + d
      hi = hi * 10 + lo / TWO32
      lo = mod(lo, TWO32)
      if (hi >= TWO32) good = .false.
    end do
    x = 0
    if (good) x = u64_from_halves(hi, lo)
    if (present(ok)) ok = good
  end function

  ! hi 2^32 + lo as a uint64 bit pattern; hi and lo are taken mod 2^32.
  function u64_from_halves(hi, lo) result(x)
    integer(int64), intent(in) :: hi, lo
    integer(int64) :: x, h
    h = modulo(hi, TWO32)
    if (h >= TWO32 / 2) h = h - TWO32
    x = h * TWO32 + modulo(lo, TWO32)
  end function

  ! The unsigned decimal of a uint64 bit pattern.
  function tarn_rng_u64_string(x) result(s)
    integer(int64), intent(in) :: x
    character(:), allocatable :: s
    integer(int64) :: hi, lo, r, t
    character(20) :: digits
    integer :: n
    hi = shiftr(x, 32)
    lo = iand(x, TWO32 - 1)
    n = 20
    do
      ! (hi, lo) / 10, digit by digit from the low end
      r = mod(hi, 10_int64)
      hi = hi / 10
      t = r * TWO32 + lo
      lo = t / 10
      digits(n:n) = achar(iachar('0') + int(mod(t, 10_int64)))
      n = n - 1
      if (hi == 0 .and. lo == 0) exit
    end do
    s = digits(n + 1:20)
  end function

  ! The value 0 .. 2^32 - 1 of a 32-bit word held as an integer(int32).
  elemental function tarn_rng_u32_value(w) result(v)
    integer(int32), intent(in) :: w
    integer(int64) :: v
    v = modulo(int(w, int64), TWO32)
  end function

  ! A seed 0 .. 2^32 - 1 as the C uint32's bit pattern; ok is .false. outside.
  subroutine seed_bits(seed, bits, ok)
    integer(int64), intent(in) :: seed
    integer(c_int32_t), intent(out) :: bits
    logical, intent(out) :: ok
    ok = seed >= 0 .and. seed < TWO32
    bits = 0
    if (.not. ok) return
    if (seed >= TWO32 / 2) then
      bits = int(seed - TWO32, c_int32_t)
    else
      bits = int(seed, c_int32_t)
    end if
  end subroutine

  integer(c_int) function flag(v)
    logical, intent(in) :: v
    flag = 0
    if (v) flag = 1
  end function

  ! ---- The list, codes, version ----

  integer function tarn_rng_generator_count()
    tarn_rng_generator_count = int(c_generator_count())
  end function

  ! The name of generator i, 1 .. tarn_rng_generator_count(); "" past the end.
  function tarn_rng_generator_name(i) result(s)
    integer, intent(in) :: i
    character(:), allocatable :: s
    if (i < 1) then
      s = ''
    else
      s = from_c(c_generator_name(int(i - 1, c_size_t)))
    end if
  end function

  function tarn_rng_error_string(code) result(s)
    integer, intent(in) :: code
    character(:), allocatable :: s
    s = from_c(c_error_string(int(code, c_int)))
  end function

  integer function tarn_rng_version()
    tarn_rng_version = int(c_version())
  end function

  function tarn_rng_version_string() result(s)
    character(:), allocatable :: s
    s = from_c(c_version_string())
  end function

  ! ---- Generators ----

  ! Replaces g's generator with made (freeing the old one).
  subroutine install(g, made)
    type(tarn_rng_gen), intent(inout) :: g
    type(c_ptr), intent(in) :: made
    call c_free(g%handle)
    g%handle = made
  end subroutine

  ! A new generator of the class named into g, which keeps its old one if
  ! this fails. seed defaults to 0, stream to 0, full_precision to .true.
  integer function tarn_rng_new(g, name, seed, stream, full_precision) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    character(*), intent(in) :: name
    integer(int64), intent(in), optional :: seed, stream
    logical, intent(in), optional :: full_precision
    integer(c_int32_t) :: s
    integer(c_int64_t) :: k
    logical :: ok, full
    type(c_ptr) :: made
    s = 0
    k = 0
    full = .true.
    if (present(seed)) then
      call seed_bits(seed, s, ok)
      if (.not. ok) then
        rc = TARN_RNG_BAD_ARGUMENT
        return
      end if
    end if
    if (present(stream)) k = stream
    if (present(full_precision)) full = full_precision
    made = c_null_ptr
    rc = c_new(made, to_c(name), s, k, flag(full))
    if (rc == TARN_RNG_OK) call install(g, made)
  end function

  ! An independent copy of src into dst (which keeps its old generator if
  ! this fails).
  integer function tarn_rng_clone(dst, src) result(rc)
    type(tarn_rng_gen), intent(inout) :: dst
    type(tarn_rng_gen), intent(in) :: src
    type(c_ptr) :: made
    made = c_null_ptr
    rc = c_clone(made, src%handle)
    if (rc == TARN_RNG_OK) call install(dst, made)
  end function

  ! Frees g's generator now; g is then empty (every call on it is
  ! BAD_ARGUMENT until a new one is made).
  subroutine tarn_rng_free(g)
    type(tarn_rng_gen), intent(inout) :: g
    call c_free(g%handle)
    g%handle = c_null_ptr
  end subroutine

  ! Whether g holds a generator.
  logical function tarn_rng_is_made(g)
    type(tarn_rng_gen), intent(in) :: g
    tarn_rng_is_made = c_associated(g%handle)
  end function

  impure elemental subroutine gen_final(g)
    type(tarn_rng_gen), intent(inout) :: g
    call tarn_rng_free(g)
  end subroutine

  ! dst = src: dst becomes an independent copy of src (empty when src is,
  ! or when memory runs out).
  subroutine gen_assign(dst, src)
    type(tarn_rng_gen), intent(inout) :: dst
    type(tarn_rng_gen), intent(in) :: src
    type(c_ptr) :: made
    made = c_null_ptr
    if (c_associated(src%handle)) then
      if (c_clone(made, src%handle) /= TARN_RNG_OK) made = c_null_ptr
    end if
    call install(dst, made)
  end subroutine

  function tarn_rng_name(g) result(s)
    type(tarn_rng_gen), intent(in) :: g
    character(:), allocatable :: s
    s = from_c(c_name(g%handle))
  end function

  logical function tarn_rng_has_randn(g)
    type(tarn_rng_gen), intent(in) :: g
    tarn_rng_has_randn = c_has_randn(g%handle) /= 0
  end function

  logical function tarn_rng_has_streams(g)
    type(tarn_rng_gen), intent(in) :: g
    tarn_rng_has_streams = c_has_streams(g%handle) /= 0
  end function

  ! x = an integer uniform on [0, n), n and x uint64 bit patterns; n = 0
  ! stands for 2^64.
  integer function tarn_rng_uniform_int(g, n, x) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(int64), intent(in) :: n
    integer(int64), intent(inout) :: x
    rc = c_uniform_int(g%handle, n, x)
  end function

  integer function tarn_rng_next_double(g, x) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(real64), intent(inout) :: x
    rc = c_next_double(g%handle, x)
  end function

  ! The next deviate's 32-bit word, as its value 0 .. 2^32 - 1.
  integer function tarn_rng_next_u32(g, w) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(int64), intent(inout) :: w
    integer(c_int32_t) :: bits
    rc = c_next_u32(g%handle, bits)
    if (rc == TARN_RNG_OK) w = tarn_rng_u32_value(bits)
  end function

  integer function tarn_rng_reset(g, seed) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(int64), intent(in) :: seed
    integer(c_int32_t) :: s
    logical :: ok
    call seed_bits(seed, s, ok)
    rc = TARN_RNG_BAD_ARGUMENT
    if (ok) rc = c_reset(g%handle, s)
  end function

  ! seed = the seed of the last reset, 0 .. 2^32 - 1.
  integer function tarn_rng_seed(g, seed) result(rc)
    type(tarn_rng_gen), intent(in) :: g
    integer(int64), intent(inout) :: seed
    integer(c_int32_t) :: s
    rc = c_seed(g%handle, s)
    if (rc == TARN_RNG_OK) seed = tarn_rng_u32_value(s)
  end function

  integer function tarn_rng_get_full_precision(g, value) result(rc)
    type(tarn_rng_gen), intent(in) :: g
    logical, intent(inout) :: value
    integer(c_int) :: v
    rc = c_get_full_precision(g%handle, v)
    if (rc == TARN_RNG_OK) value = v /= 0
  end function

  integer function tarn_rng_set_full_precision(g, value) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    logical, intent(in) :: value
    rc = c_set_full_precision(g%handle, flag(value))
  end function

  integer function tarn_rng_advance(g, n) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(int64), intent(in) :: n
    rc = c_advance(g%handle, n)
  end function

  integer function tarn_rng_jump_to_substream(g, k) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(int64), intent(in) :: k
    rc = c_jump_to_substream(g%handle, k)
  end function

  integer function tarn_rng_set_stream_index(g, k) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(int64), intent(in) :: k
    rc = c_set_stream_index(g%handle, k)
  end function

  integer function tarn_rng_set_substream_index(g, k) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(int64), intent(in) :: k
    rc = c_set_substream_index(g%handle, k)
  end function

  integer function tarn_rng_num_streams(g, x) result(rc)
    type(tarn_rng_gen), intent(in) :: g
    integer(int64), intent(inout) :: x
    rc = c_num_streams(g%handle, x)
  end function

  integer function tarn_rng_num_substreams(g, x) result(rc)
    type(tarn_rng_gen), intent(in) :: g
    integer(int64), intent(inout) :: x
    rc = c_num_substreams(g%handle, x)
  end function

  integer function tarn_rng_log2_stream_len(g, x) result(rc)
    type(tarn_rng_gen), intent(in) :: g
    integer(int64), intent(inout) :: x
    rc = c_log2_stream_len(g%handle, x)
  end function

  integer function tarn_rng_log2_substream_len(g, x) result(rc)
    type(tarn_rng_gen), intent(in) :: g
    integer(int64), intent(inout) :: x
    rc = c_log2_substream_len(g%handle, x)
  end function

  integer function tarn_rng_get_stream_index(g, x) result(rc)
    type(tarn_rng_gen), intent(in) :: g
    integer(int64), intent(inout) :: x
    rc = c_get_stream_index(g%handle, x)
  end function

  integer function tarn_rng_get_substream_index(g, x) result(rc)
    type(tarn_rng_gen), intent(in) :: g
    integer(int64), intent(inout) :: x
    rc = c_get_substream_index(g%handle, x)
  end function

  ! ---- State and checkpoints, as integer(int8) bytes ----

  integer(int64) function tarn_rng_state_size(g)
    type(tarn_rng_gen), intent(in) :: g
    tarn_rng_state_size = int(c_state_size(g%handle), int64)
  end function

  ! buf must have exactly tarn_rng_state_size(g) elements.
  integer function tarn_rng_get_state(g, buf) result(rc)
    type(tarn_rng_gen), intent(in) :: g
    integer(int8), intent(inout) :: buf(:)
    rc = c_get_state(g%handle, buf, int(size(buf), c_size_t))
  end function

  integer function tarn_rng_set_state(g, buf) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(int8), intent(in) :: buf(:)
    integer(int8) :: copy(size(buf))
    copy = buf
    rc = c_set_state(g%handle, copy, int(size(buf), c_size_t))
  end function

  integer(int64) function tarn_rng_checkpoint_size(g)
    type(tarn_rng_gen), intent(in) :: g
    tarn_rng_checkpoint_size = int(c_checkpoint_size(g%handle), int64)
  end function

  ! Writes g's checkpoint to buf(1:written); written (when present) gets the
  ! checkpoint's size, also when buf is too small (BAD_ARGUMENT, nothing
  ! written).
  integer function tarn_rng_save_checkpoint(g, buf, written) result(rc)
    type(tarn_rng_gen), intent(in) :: g
    integer(int8), intent(inout) :: buf(:)
    integer(int64), intent(inout), optional :: written
    integer(c_size_t) :: w
    integer(int8) :: none(1)
    w = 0
    if (size(buf) > 0) then
      rc = c_save_checkpoint(g%handle, buf, int(size(buf), c_size_t), w)
    else
      rc = c_save_checkpoint(g%handle, none, 0_c_size_t, w)
    end if
    if (present(written) .and. c_associated(g%handle)) written = int(w, int64)
  end function

  ! The generator a checkpoint holds, into g; a refused checkpoint leaves g
  ! as it was, and reason (when present) says why (a TARN_RNG_CHECKPOINT_*).
  integer function tarn_rng_load_checkpoint(g, data, reason) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(int8), intent(in) :: data(:)
    integer, intent(inout), optional :: reason
    integer(int8) :: copy(max(1, size(data)))
    integer(c_int) :: r
    type(c_ptr) :: made
    copy(1:size(data)) = data
    made = c_null_ptr
    rc = c_load_checkpoint_ex(made, copy, int(size(data), c_size_t), r)
    if (present(reason)) reason = int(r)
    if (rc == TARN_RNG_OK) call install(g, made)
  end function

  ! Installs a checkpoint of g's own class into g; reason as for loading.
  integer function tarn_rng_restore_checkpoint(g, data, reason) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(int8), intent(in) :: data(:)
    integer, intent(inout), optional :: reason
    integer(int8) :: copy(max(1, size(data)))
    integer(c_int) :: r
    copy(1:size(data)) = data
    rc = c_restore_checkpoint_ex(g%handle, copy, int(size(data), c_size_t), r)
    if (present(reason)) reason = int(r)
  end function

  function tarn_rng_checkpoint_reason_string(reason) result(s)
    integer, intent(in) :: reason
    character(:), allocatable :: s
    s = from_c(c_checkpoint_reason_string(int(reason, c_int)))
  end function

  ! ---- Distributions: one function per C sampler, out filled whole ----

  integer function tarn_rng_randu(g, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(inout) :: out(:)
    rc = c_randu(g%handle, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_randn(g, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(inout) :: out(:)
    rc = c_randn(g%handle, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_normal(g, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(inout) :: out(:)
    rc = c_normal(g%handle, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_uniform(g, low, high, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: low
    real(c_double), intent(in) :: high
    real(c_double), intent(inout) :: out(:)
    rc = c_uniform(g%handle, low, high, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_normal_mean_sd(g, mean, stddev, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: mean
    real(c_double), intent(in) :: stddev
    real(c_double), intent(inout) :: out(:)
    rc = c_normal_mean_sd(g%handle, mean, stddev, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_lognormal(g, mean, sigma, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: mean
    real(c_double), intent(in) :: sigma
    real(c_double), intent(inout) :: out(:)
    rc = c_lognormal(g%handle, mean, sigma, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_standard_cauchy(g, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(inout) :: out(:)
    rc = c_standard_cauchy(g%handle, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_laplace(g, loc, scale, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: loc
    real(c_double), intent(in) :: scale
    real(c_double), intent(inout) :: out(:)
    rc = c_laplace(g%handle, loc, scale, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_logistic(g, loc, scale, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: loc
    real(c_double), intent(in) :: scale
    real(c_double), intent(inout) :: out(:)
    rc = c_logistic(g%handle, loc, scale, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_gumbel(g, loc, scale, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: loc
    real(c_double), intent(in) :: scale
    real(c_double), intent(inout) :: out(:)
    rc = c_gumbel(g%handle, loc, scale, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_weibull(g, a, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: a
    real(c_double), intent(inout) :: out(:)
    rc = c_weibull(g%handle, a, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_rayleigh(g, scale, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: scale
    real(c_double), intent(inout) :: out(:)
    rc = c_rayleigh(g%handle, scale, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_pareto(g, a, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: a
    real(c_double), intent(inout) :: out(:)
    rc = c_pareto(g%handle, a, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_power(g, a, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: a
    real(c_double), intent(inout) :: out(:)
    rc = c_power(g%handle, a, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_triangular(g, left, mode, right, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: left
    real(c_double), intent(in) :: mode
    real(c_double), intent(in) :: right
    real(c_double), intent(inout) :: out(:)
    rc = c_triangular(g%handle, left, mode, right, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_wald(g, mean, scale, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: mean
    real(c_double), intent(in) :: scale
    real(c_double), intent(inout) :: out(:)
    rc = c_wald(g%handle, mean, scale, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_von_mises(g, mu, kappa, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: mu
    real(c_double), intent(in) :: kappa
    real(c_double), intent(inout) :: out(:)
    rc = c_von_mises(g%handle, mu, kappa, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_uniform_float(g, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_float), intent(inout) :: out(:)
    rc = c_uniform_float(g%handle, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_normal_float(g, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_float), intent(inout) :: out(:)
    rc = c_normal_float(g%handle, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_standard_exponential(g, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(inout) :: out(:)
    rc = c_standard_exponential(g%handle, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_exponential(g, scale, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: scale
    real(c_double), intent(inout) :: out(:)
    rc = c_exponential(g%handle, scale, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_standard_gamma(g, shape, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: shape
    real(c_double), intent(inout) :: out(:)
    rc = c_standard_gamma(g%handle, shape, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_gamma(g, shape, scale, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: shape
    real(c_double), intent(in) :: scale
    real(c_double), intent(inout) :: out(:)
    rc = c_gamma(g%handle, shape, scale, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_beta(g, a, b, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: a
    real(c_double), intent(in) :: b
    real(c_double), intent(inout) :: out(:)
    rc = c_beta(g%handle, a, b, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_chi_square(g, df, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: df
    real(c_double), intent(inout) :: out(:)
    rc = c_chi_square(g%handle, df, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_student_t(g, df, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: df
    real(c_double), intent(inout) :: out(:)
    rc = c_student_t(g%handle, df, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_fisher_f(g, dfnum, dfden, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: dfnum
    real(c_double), intent(in) :: dfden
    real(c_double), intent(inout) :: out(:)
    rc = c_fisher_f(g%handle, dfnum, dfden, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_bernoulli(g, p, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: p
    integer(c_int8_t), intent(inout) :: out(:)
    rc = c_bernoulli(g%handle, p, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_binomial(g, trials, p, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(c_int64_t), intent(in) :: trials
    real(c_double), intent(in) :: p
    integer(c_int64_t), intent(inout) :: out(:)
    rc = c_binomial(g%handle, trials, p, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_poisson(g, mean, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: mean
    integer(c_int64_t), intent(inout) :: out(:)
    rc = c_poisson(g%handle, mean, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_geometric(g, p, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: p
    integer(c_int64_t), intent(inout) :: out(:)
    rc = c_geometric(g%handle, p, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_negative_binomial(g, r, p, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: r
    real(c_double), intent(in) :: p
    integer(c_int64_t), intent(inout) :: out(:)
    rc = c_negative_binomial(g%handle, r, p, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_hypergeometric(g, good, bad, sample, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(c_int64_t), intent(in) :: good
    integer(c_int64_t), intent(in) :: bad
    integer(c_int64_t), intent(in) :: sample
    integer(c_int64_t), intent(inout) :: out(:)
    rc = c_hypergeometric(g%handle, good, bad, sample, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_log_series(g, p, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: p
    integer(c_int64_t), intent(inout) :: out(:)
    rc = c_log_series(g%handle, p, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_zipf(g, a, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: a
    integer(c_int64_t), intent(inout) :: out(:)
    rc = c_zipf(g%handle, a, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_noncentral_chi_square(g, df, nonc, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: df
    real(c_double), intent(in) :: nonc
    real(c_double), intent(inout) :: out(:)
    rc = c_noncentral_chi_square(g%handle, df, nonc, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_noncentral_f(g, dfnum, dfden, nonc, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(c_double), intent(in) :: dfnum
    real(c_double), intent(in) :: dfden
    real(c_double), intent(in) :: nonc
    real(c_double), intent(inout) :: out(:)
    rc = c_noncentral_f(g%handle, dfnum, dfden, nonc, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_uniform_ints(g, n, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(c_int64_t), intent(in) :: n
    integer(c_int64_t), intent(inout) :: out(:)
    rc = c_uniform_ints(g%handle, n, out, size(out, kind=c_int64_t))
  end function

  integer function tarn_rng_words(g, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(c_int32_t), intent(inout) :: out(:)
    rc = c_words(g%handle, out, size(out, kind=c_int64_t))
  end function

  ! out(k, n): n rows of k = size(alpha); BAD_ARGUMENT when size(out, 1) /= k.
  integer function tarn_rng_dirichlet(g, alpha, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(real64), intent(in) :: alpha(:)
    real(real64), intent(inout) :: out(:, :)
    real(real64) :: a(max(1, size(alpha)))
    rc = TARN_RNG_BAD_ARGUMENT
    if (size(out, 1) /= size(alpha)) return
    a(1:size(alpha)) = alpha
    rc = c_dirichlet(g%handle, a, size(alpha, kind=c_int64_t), out, size(out, 2, kind=c_int64_t))
  end function

  integer function tarn_rng_multinomial(g, trials, p, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(int64), intent(in) :: trials
    real(real64), intent(in) :: p(:)
    integer(int64), intent(inout) :: out(:, :)
    real(real64) :: a(max(1, size(p)))
    rc = TARN_RNG_BAD_ARGUMENT
    if (size(out, 1) /= size(p)) return
    a(1:size(p)) = p
    rc = c_multinomial(g%handle, trials, a, size(p, kind=c_int64_t), out, size(out, 2, kind=c_int64_t))
  end function

  integer function tarn_rng_multivariate_hypergeometric(g, colors, sample, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(int64), intent(in) :: colors(:), sample
    integer(int64), intent(inout) :: out(:, :)
    integer(int64) :: a(max(1, size(colors)))
    rc = TARN_RNG_BAD_ARGUMENT
    if (size(out, 1) /= size(colors)) return
    a(1:size(colors)) = colors
    rc = c_multivariate_hypergeometric(g%handle, a, size(colors, kind=c_int64_t), sample, out, &
      size(out, 2, kind=c_int64_t))
  end function

  ! mean(dim), cov(dim, dim) (symmetric, so its storage order does not
  ! matter), out(dim, n).
  integer function tarn_rng_multivariate_normal(g, mean, cov, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(real64), intent(in) :: mean(:), cov(:, :)
    real(real64), intent(inout) :: out(:, :)
    real(real64) :: m(max(1, size(mean))), c(max(1, size(cov)))
    integer :: dim
    dim = size(mean)
    rc = TARN_RNG_BAD_ARGUMENT
    if (size(cov, 1) /= dim .or. size(cov, 2) /= dim .or. size(out, 1) /= dim) return
    m(1:dim) = mean
    c(1:dim * dim) = reshape(cov, [dim * dim])
    rc = c_multivariate_normal(g%handle, m, c, int(dim, c_int64_t), out, size(out, 2, kind=c_int64_t))
  end function

  ! size(out) distinct values of 0 .. population - 1.
  integer function tarn_rng_sample_without_replacement(g, population, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    integer(int64), intent(in) :: population
    integer(int64), intent(inout) :: out(:)
    rc = c_sample_without_replacement(g%handle, population, size(out, kind=c_int64_t), out)
  end function

  ! size(out) distinct values of 0 .. size(weights) - 1.
  integer function tarn_rng_sample_weighted_without_replacement(g, weights, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    real(real64), intent(in) :: weights(:)
    integer(int64), intent(inout) :: out(:)
    real(real64) :: w(max(1, size(weights)))
    w(1:size(weights)) = weights
    rc = c_sample_weighted_without_replacement(g%handle, w, size(weights, kind=c_int64_t), &
      size(out, kind=c_int64_t), out)
  end function

  ! ---- Discrete tables ----

  ! A table of the weights into t, which keeps its old table if this fails.
  integer function tarn_rng_make_discrete_table(weights, t) result(rc)
    real(real64), intent(in) :: weights(:)
    type(tarn_rng_discrete_table), intent(inout) :: t
    real(real64) :: w(max(1, size(weights)))
    type(c_ptr) :: made
    w(1:size(weights)) = weights
    made = c_null_ptr
    rc = c_make_discrete_table(w, size(weights, kind=c_int64_t), made)
    if (rc == TARN_RNG_OK) then
      call c_discrete_table_free(t%handle)
      t%handle = made
    end if
  end function

  integer(int64) function tarn_rng_discrete_table_size(t)
    type(tarn_rng_discrete_table), intent(in) :: t
    tarn_rng_discrete_table_size = c_discrete_table_size(t%handle)
  end function

  subroutine tarn_rng_discrete_table_free(t)
    type(tarn_rng_discrete_table), intent(inout) :: t
    call c_discrete_table_free(t%handle)
    t%handle = c_null_ptr
  end subroutine

  impure elemental subroutine table_final(t)
    type(tarn_rng_discrete_table), intent(inout) :: t
    call tarn_rng_discrete_table_free(t)
  end subroutine

  subroutine table_assign(dst, src)
    type(tarn_rng_discrete_table), intent(inout) :: dst
    type(tarn_rng_discrete_table), intent(in) :: src
    type(c_ptr) :: made
    made = c_null_ptr
    if (c_associated(src%handle)) then
      if (c_discrete_table_clone(made, src%handle) /= TARN_RNG_OK) made = c_null_ptr
    end if
    call c_discrete_table_free(dst%handle)
    dst%handle = made
  end subroutine

  ! Categories 0 .. k - 1 of t.
  integer function tarn_rng_discrete(g, t, out) result(rc)
    type(tarn_rng_gen), intent(inout) :: g
    type(tarn_rng_discrete_table), intent(in) :: t
    integer(int64), intent(inout) :: out(:)
    rc = c_discrete(g%handle, t%handle, out, size(out, kind=c_int64_t))
  end function

  ! ---- The samplers by name ----

  integer function tarn_rng_sampler_count()
    tarn_rng_sampler_count = int(c_sampler_count())
  end function

  ! The name of sampler i, 1 .. tarn_rng_sampler_count(); "" past the end.
  function tarn_rng_sampler_name(i) result(s)
    integer, intent(in) :: i
    character(:), allocatable :: s
    if (i < 1) then
      s = ''
    else
      s = from_c(c_sampler_name(int(i - 1, c_size_t)))
    end if
  end function

  integer function tarn_rng_sampler_info(name, type, n_params) result(rc)
    character(*), intent(in) :: name
    integer, intent(inout), optional :: type, n_params
    integer(c_int) :: t
    integer(c_size_t) :: n
    rc = c_sampler_info(to_c(name), t, n)
    if (rc /= TARN_RNG_OK) return
    if (present(type)) type = int(t)
    if (present(n_params)) n_params = int(n)
  end function

  ! Parameter i (1 .. n_params) of the named sampler.
  integer function tarn_rng_sampler_param(name, i, param_name, kind) result(rc)
    character(*), intent(in) :: name
    integer, intent(in) :: i
    character(:), allocatable, intent(inout), optional :: param_name
    integer, intent(inout), optional :: kind
    type(c_ptr) :: p
    integer(c_int) :: k
    rc = TARN_RNG_BAD_ARGUMENT
    if (i < 1) return
    rc = c_sampler_param(to_c(name), int(i - 1, c_size_t), p, k)
    if (rc /= TARN_RNG_OK) return
    if (present(param_name)) param_name = from_c(p)
    if (present(kind)) kind = int(k)
  end function

  integer function tarn_rng_type_size(type)
    integer, intent(in) :: type
    tarn_rng_type_size = int(c_type_size(int(type, c_int)))
  end function

  ! ---- Plans ----

  type(tarn_rng_param) function tarn_rng_real_param(x) result(p)
    real(real64), intent(in) :: x
    p%real = x
    p%count = 0
  end function

  ! n: a count as its uint64 bit pattern.
  type(tarn_rng_param) function tarn_rng_count_param(n) result(p)
    integer(int64), intent(in) :: n
    p%real = 0
    p%count = n
  end function

  ! A plan into p, which keeps its old plan if this fails. params defaults
  ! to none, block to TARN_RNG_PLAN_DEFAULT_BLOCK; seed, stream and
  ! full_precision as for tarn_rng_new.
  integer function tarn_rng_plan_new(p, generator, seed, stream, full_precision, distribution, &
      params, block) result(rc)
    type(tarn_rng_plan), intent(inout) :: p
    character(*), intent(in) :: generator, distribution
    integer(int64), intent(in) :: seed, stream
    logical, intent(in) :: full_precision
    type(tarn_rng_param), intent(in), optional :: params(:)
    integer(int64), intent(in), optional :: block
    type(tarn_rng_param), allocatable :: ps(:)
    integer(c_int32_t) :: s
    integer(c_int64_t) :: b
    logical :: ok
    type(c_ptr) :: made
    call seed_bits(seed, s, ok)
    rc = TARN_RNG_BAD_ARGUMENT
    if (.not. ok) return
    if (present(params)) then
      allocate(ps(max(1, size(params))))
      ps(1:size(params)) = params
    else
      allocate(ps(1))
    end if
    b = TARN_RNG_PLAN_DEFAULT_BLOCK
    if (present(block)) b = block
    made = c_null_ptr
    if (present(params)) then
      rc = c_plan_new(made, to_c(generator), s, stream, flag(full_precision), to_c(distribution), &
        ps, int(size(params), c_size_t), b)
    else
      rc = c_plan_new(made, to_c(generator), s, stream, flag(full_precision), to_c(distribution), &
        ps, 0_c_size_t, b)
    end if
    if (rc == TARN_RNG_OK) then
      call c_plan_free(p%handle)
      p%handle = made
    end if
  end function

  subroutine tarn_rng_plan_free(p)
    type(tarn_rng_plan), intent(inout) :: p
    call c_plan_free(p%handle)
    p%handle = c_null_ptr
  end subroutine

  impure elemental subroutine plan_final(p)
    type(tarn_rng_plan), intent(inout) :: p
    call tarn_rng_plan_free(p)
  end subroutine

  subroutine plan_assign(dst, src)
    type(tarn_rng_plan), intent(inout) :: dst
    type(tarn_rng_plan), intent(in) :: src
    type(c_ptr) :: made
    made = c_null_ptr
    if (c_associated(src%handle)) then
      if (c_plan_clone(made, src%handle) /= TARN_RNG_OK) made = c_null_ptr
    end if
    call c_plan_free(dst%handle)
    dst%handle = made
  end subroutine

  integer function tarn_rng_plan_type(p, type) result(rc)
    type(tarn_rng_plan), intent(in) :: p
    integer, intent(inout) :: type
    integer(c_int) :: t
    rc = c_plan_type(p%handle, t)
    if (rc == TARN_RNG_OK) type = int(t)
  end function

  ! Fills through the C interface once the plan's type is the one wanted:
  ! an out of another type is BAD_ARGUMENT with nothing written.
  integer function fill_any(p, first, count, out, wanted, threads) result(rc)
    type(tarn_rng_plan), intent(in) :: p
    integer(int64), intent(in) :: first, count
    type(c_ptr), intent(in) :: out
    integer, intent(in) :: wanted
    integer, intent(in), optional :: threads
    integer(c_int) :: t
    rc = c_plan_type(p%handle, t)
    if (rc /= TARN_RNG_OK) return
    rc = TARN_RNG_BAD_ARGUMENT
    if (t /= wanted) return
    if (present(threads)) then
      rc = TARN_RNG_BAD_ARGUMENT
      if (threads < 0) return
      rc = c_plan_parallel_fill(p%handle, first, count, out, int(threads, c_int))
    else
      rc = c_plan_fill(p%handle, first, count, out)
    end if
  end function

  ! Elements [first, first + size(out)) of the plan's array (first counts
  ! from 0, as a uint64 bit pattern); out's type must be the plan's:
  ! real(real64), real(real32), integer(int64) (counts as bit patterns) or
  ! integer(int8) (0 or 1). tarn_rng_plan_parallel_fill takes a number of
  ! threads >= 0 after out, with the same bits.
  integer function plan_fill_f64(p, first, out) result(rc)
    type(tarn_rng_plan), intent(in) :: p
    integer(int64), intent(in) :: first
    real(real64), intent(inout), contiguous, target :: out(:)
    type(c_ptr) :: q
    q = c_null_ptr
    if (size(out) > 0) q = c_loc(out(1))
    rc = fill_any(p, first, size(out, kind=int64), q, TARN_RNG_TYPE_FLOAT64)
  end function

  integer function plan_parallel_fill_f64(p, first, out, threads) result(rc)
    type(tarn_rng_plan), intent(in) :: p
    integer(int64), intent(in) :: first
    real(real64), intent(inout), contiguous, target :: out(:)
    integer, intent(in) :: threads
    type(c_ptr) :: q
    q = c_null_ptr
    if (size(out) > 0) q = c_loc(out(1))
    rc = fill_any(p, first, size(out, kind=int64), q, TARN_RNG_TYPE_FLOAT64, threads)
  end function

  integer function plan_fill_f32(p, first, out) result(rc)
    type(tarn_rng_plan), intent(in) :: p
    integer(int64), intent(in) :: first
    real(real32), intent(inout), contiguous, target :: out(:)
    type(c_ptr) :: q
    q = c_null_ptr
    if (size(out) > 0) q = c_loc(out(1))
    rc = fill_any(p, first, size(out, kind=int64), q, TARN_RNG_TYPE_FLOAT32)
  end function

  integer function plan_parallel_fill_f32(p, first, out, threads) result(rc)
    type(tarn_rng_plan), intent(in) :: p
    integer(int64), intent(in) :: first
    real(real32), intent(inout), contiguous, target :: out(:)
    integer, intent(in) :: threads
    type(c_ptr) :: q
    q = c_null_ptr
    if (size(out) > 0) q = c_loc(out(1))
    rc = fill_any(p, first, size(out, kind=int64), q, TARN_RNG_TYPE_FLOAT32, threads)
  end function

  integer function plan_fill_u64(p, first, out) result(rc)
    type(tarn_rng_plan), intent(in) :: p
    integer(int64), intent(in) :: first
    integer(int64), intent(inout), contiguous, target :: out(:)
    type(c_ptr) :: q
    q = c_null_ptr
    if (size(out) > 0) q = c_loc(out(1))
    rc = fill_any(p, first, size(out, kind=int64), q, TARN_RNG_TYPE_UINT64)
  end function

  integer function plan_parallel_fill_u64(p, first, out, threads) result(rc)
    type(tarn_rng_plan), intent(in) :: p
    integer(int64), intent(in) :: first
    integer(int64), intent(inout), contiguous, target :: out(:)
    integer, intent(in) :: threads
    type(c_ptr) :: q
    q = c_null_ptr
    if (size(out) > 0) q = c_loc(out(1))
    rc = fill_any(p, first, size(out, kind=int64), q, TARN_RNG_TYPE_UINT64, threads)
  end function

  integer function plan_fill_u8(p, first, out) result(rc)
    type(tarn_rng_plan), intent(in) :: p
    integer(int64), intent(in) :: first
    integer(int8), intent(inout), contiguous, target :: out(:)
    type(c_ptr) :: q
    q = c_null_ptr
    if (size(out) > 0) q = c_loc(out(1))
    rc = fill_any(p, first, size(out, kind=int64), q, TARN_RNG_TYPE_UINT8)
  end function

  integer function plan_parallel_fill_u8(p, first, out, threads) result(rc)
    type(tarn_rng_plan), intent(in) :: p
    integer(int64), intent(in) :: first
    integer(int8), intent(inout), contiguous, target :: out(:)
    integer, intent(in) :: threads
    type(c_ptr) :: q
    q = c_null_ptr
    if (size(out) > 0) q = c_loc(out(1))
    rc = fill_any(p, first, size(out, kind=int64), q, TARN_RNG_TYPE_UINT8, threads)
  end function

end module tarn_rng
