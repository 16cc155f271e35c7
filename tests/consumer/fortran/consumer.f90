! A Fortran program on the installed module tarn_rng: it prints values the
! C++ twin (twin.cpp) prints too, and checks the refusals, stopping with an
! error at the first failed check.
program consumer
  use, intrinsic :: iso_fortran_env, only: int8, int32, int64, real32, real64
  use tarn_rng
  implicit none

  type(tarn_rng_gen) :: g, s, copy
  type(tarn_rng_discrete_table) :: t
  type(tarn_rng_plan) :: plan
  real(real64) :: d(5), rows(3, 2), mvn(2, 2), x
  real(real32) :: f(5)
  integer(int8) :: b(5)
  integer(int64) :: u(5), counts(3, 2), stream, seed, w
  integer(int32) :: words(5)
  integer(int8), allocatable :: state(:), state_after(:), ckpt(:)
  integer :: rc, reason, i
  logical :: ok

  stream = tarn_rng_u64('18446744073709551613', ok)
  call check(ok, 'u64 from a decimal string')
  call check(stream == tarn_rng_u64(4294967295_int64, 4294967293_int64), 'u64 from halves')
  call check(tarn_rng_u64_string(stream) == '18446744073709551613', 'u64 to a string')
  call check(tarn_rng_u64_string(0_int64) == '0', 'u64 zero')
  x = transfer(tarn_rng_u64('18446744073709551616', ok), x)
  call check(.not. ok, 'u64 past 2^64 is refused')
  x = transfer(tarn_rng_u64('12a', ok), x)
  call check(.not. ok, 'u64 of a non-number is refused')
  seed = 4294967295_int64

  call check(tarn_rng_new(g, 'philox4x32', seed, stream) == TARN_RNG_OK, 'new')
  call check(tarn_rng_seed(g, w) == TARN_RNG_OK .and. w == seed, 'the seed reads back')
  call check(tarn_rng_name(g) == 'philox4x32', 'name')
  call check(tarn_rng_randu(g, d) == TARN_RNG_OK, 'randu')
  call show_f64('randu', d)
  call check(tarn_rng_normal(g, d) == TARN_RNG_OK, 'normal')
  call show_f64('normal', d)
  call check(tarn_rng_gamma(g, 2.5_real64, 1.5_real64, d) == TARN_RNG_OK, 'gamma')
  call show_f64('gamma', d)
  call check(tarn_rng_student_t(g, 3.0_real64, d) == TARN_RNG_OK, 'student_t')
  call show_f64('student_t', d)
  call check(tarn_rng_uniform_float(g, f) == TARN_RNG_OK, 'uniform_float')
  write (*, '(a)', advance='no') 'uniform_float'
  do i = 1, 5
    write (*, '(1x,a)', advance='no') tarn_rng_u64_string(tarn_rng_u32_value(transfer(f(i), 0_int32)))
  end do
  write (*, '()')
  call check(tarn_rng_bernoulli(g, 0.3_real64, b) == TARN_RNG_OK, 'bernoulli')
  write (*, '(a,5(1x,i0))') 'bernoulli', b
  call check(tarn_rng_binomial(g, tarn_rng_u64('9223372036854775809'), 0.75_real64, u) == TARN_RNG_OK, &
    'binomial')
  call show_u64('binomial', u)
  call check(tarn_rng_hypergeometric(g, 50_int64, 80_int64, 30_int64, u) == TARN_RNG_OK, 'hypergeometric')
  call show_u64('hypergeometric', u)
  call check(tarn_rng_dirichlet(g, [0.5_real64, 2.0_real64, 1.0_real64], rows) == TARN_RNG_OK, 'dirichlet')
  call show_f64('dirichlet', reshape(rows, [6]))
  call check(tarn_rng_multivariate_normal(g, [1.0_real64, -2.0_real64], &
    reshape([2.0_real64, 0.5_real64, 0.5_real64, 1.0_real64], [2, 2]), mvn) == TARN_RNG_OK, 'mvn')
  call show_f64('multivariate_normal', reshape(mvn, [4]))
  call check(tarn_rng_multinomial(g, 20_int64, [0.2_real64, 0.3_real64, 0.5_real64], counts) &
    == TARN_RNG_OK, 'multinomial')
  call show_u64('multinomial', reshape(counts, [6]))
  call check(tarn_rng_make_discrete_table([1.0_real64, 0.0_real64, 3.0_real64, 0.25_real64], t) &
    == TARN_RNG_OK, 'discrete table')
  call check(tarn_rng_discrete_table_size(t) == 4, 'discrete table size')
  call check(tarn_rng_discrete(g, t, u) == TARN_RNG_OK, 'discrete')
  call show_u64('discrete', u)
  call check(tarn_rng_sample_without_replacement(g, 1000_int64, u) == TARN_RNG_OK, 'sample')
  call show_u64('sample_without_replacement', u)
  call check(tarn_rng_uniform_ints(g, 0_int64, u) == TARN_RNG_OK, 'uniform_ints')
  call show_u64('uniform_ints', u)
  call check(tarn_rng_words(g, words) == TARN_RNG_OK, 'words')
  call show_u64('words', tarn_rng_u32_value(words))

  call check(tarn_rng_new(s, 'philox4x32', seed, stream) == TARN_RNG_OK, 'new s')
  call check(tarn_rng_advance(s, tarn_rng_u64('9223372036854775809')) == TARN_RNG_OK, 'advance')
  call check(tarn_rng_randu(s, d(1:2)) == TARN_RNG_OK, 'randu after advance')
  call check(tarn_rng_jump_to_substream(s, 7_int64) == TARN_RNG_OK, 'jump')
  call check(tarn_rng_randu(s, d(3:5)) == TARN_RNG_OK, 'randu after jump')
  call show_f64('advance_jump', d)

  call check(tarn_rng_plan_new(plan, 'mrg32k3a', 9_int64, 2_int64, .true., 'gamma', &
    [tarn_rng_real_param(2.5_real64), tarn_rng_real_param(1.5_real64)], 100_int64) == TARN_RNG_OK, &
    'plan')
  call check(tarn_rng_plan_fill(plan, 97_int64, d) == TARN_RNG_OK, 'plan fill')
  call show_f64('plan_gamma', d)
  call check(tarn_rng_plan_parallel_fill(plan, 97_int64, d, 3) == TARN_RNG_OK, 'plan parallel fill')
  call check(tarn_rng_plan_fill(plan, 0_int64, u) == TARN_RNG_BAD_ARGUMENT, 'a fill of the wrong type')
  call check(tarn_rng_plan_new(plan, 'mrg32k3a', 9_int64, 2_int64, .true., 'binomial', &
    [tarn_rng_count_param(4611686018427387904_int64), tarn_rng_real_param(0.5_real64)], 100_int64) &
    == TARN_RNG_OK, 'count plan')
  call check(tarn_rng_plan_fill(plan, 0_int64, u) == TARN_RNG_OK, 'count plan fill')
  call show_u64('plan_binomial', u)

  ! ---- Refusals: each changes nothing ----
  allocate(state(tarn_rng_state_size(g)), state_after(tarn_rng_state_size(g)))
  call check(tarn_rng_get_state(g, state) == TARN_RNG_OK, 'get_state')
  call check(tarn_rng_gamma(g, -1.0_real64, 1.0_real64, d) == TARN_RNG_BAD_ARGUMENT, 'bad gamma')
  call check(tarn_rng_poisson(g, -1.0_real64, u) == TARN_RNG_BAD_ARGUMENT, 'bad poisson')
  call check(tarn_rng_dirichlet(g, [1.0_real64, 2.0_real64], rows) == TARN_RNG_BAD_ARGUMENT, &
    'dirichlet rows of the wrong size')
  call check(tarn_rng_randn(g, d) == TARN_RNG_UNSUPPORTED, 'randn on a counter generator')
  call check(tarn_rng_jump_to_substream(g, -1_int64) == TARN_RNG_INVALID_SUBSTREAM, 'jump too far')
  call check(tarn_rng_reset(g, -1_int64) == TARN_RNG_BAD_ARGUMENT, 'negative seed')
  call check(tarn_rng_reset(g, 4294967296_int64) == TARN_RNG_BAD_ARGUMENT, 'seed 2^32')
  call check(tarn_rng_get_state(g, state_after) == TARN_RNG_OK, 'get_state after')
  call check(all(state == state_after), 'refusals left the generator where it was')

  ! A failed make or load leaves the variable as it was.
  call check(tarn_rng_new(g, 'nope') == TARN_RNG_BAD_ARGUMENT, 'unknown generator')
  call check(tarn_rng_new(g, 'mt19937ar', 0_int64, 1_int64) == TARN_RNG_BAD_ARGUMENT, &
    'a stream of a single-stream generator')
  call check(tarn_rng_new(g, 'philox4x32', seed=4294967296_int64) == TARN_RNG_BAD_ARGUMENT, 'seed 2^32 at new')
  call check(tarn_rng_name(g) == 'philox4x32', 'a failed new kept the generator')
  allocate(ckpt(tarn_rng_checkpoint_size(g)))
  call check(tarn_rng_save_checkpoint(g, ckpt) == TARN_RNG_OK, 'save')
  ckpt(size(ckpt) / 2) = not(ckpt(size(ckpt) / 2))
  call check(tarn_rng_load_checkpoint(g, ckpt, reason) == TARN_RNG_INVALID_STATE, 'damaged load')
  call check(reason == TARN_RNG_CHECKPOINT_CORRUPTED, 'damaged: the reason')
  call check(len(tarn_rng_checkpoint_reason_string(reason)) > 0, 'a reason string')
  call check(tarn_rng_load_checkpoint(g, ckpt(1:10), reason) == TARN_RNG_INVALID_STATE &
    .and. reason == TARN_RNG_CHECKPOINT_TRUNCATED, 'cut load')
  call check(tarn_rng_name(g) == 'philox4x32', 'a failed load kept the generator')
  call check(tarn_rng_get_state(g, state_after) == TARN_RNG_OK .and. all(state == state_after), &
    'a failed load kept the position')
  ckpt(size(ckpt) / 2) = not(ckpt(size(ckpt) / 2))
  call check(tarn_rng_restore_checkpoint(s, ckpt(1:0), reason) == TARN_RNG_INVALID_STATE, 'empty restore')
  call check(tarn_rng_load_checkpoint(s, ckpt, reason) == TARN_RNG_OK, 'load')
  call check(reason == TARN_RNG_CHECKPOINT_ACCEPTED, 'load: no reason')
  call check(tarn_rng_get_state(s, state_after) == TARN_RNG_OK .and. all(state == state_after), &
    'a loaded generator is where the saved one was')

  ! Assignment copies; the copy draws what the original draws.
  copy = g
  call check(tarn_rng_next_double(copy, x) == TARN_RNG_OK .and. tarn_rng_randu(g, d(1:1)) == TARN_RNG_OK, &
    'draws of a copy')
  call check(transfer(x, 0_int64) == transfer(d(1), 0_int64), 'a copy draws what the original draws')
  call tarn_rng_free(g)
  call check(.not. tarn_rng_is_made(g), 'freed')
  call check(tarn_rng_randu(g, d) == TARN_RNG_BAD_ARGUMENT, 'a freed generator')
  call check(tarn_rng_randu(copy, d) == TARN_RNG_OK, 'the copy outlives the original')
  call check(tarn_rng_make_discrete_table([-1.0_real64], t) == TARN_RNG_BAD_ARGUMENT, 'bad table')
  call check(tarn_rng_discrete_table_size(t) == 4, 'a failed make kept the table')
  call check(tarn_rng_plan_new(plan, 'mt19937ar', 0_int64, 0_int64, .true., 'randu') &
    == TARN_RNG_BAD_ARGUMENT, 'a plan on a single-stream generator')
  call check(tarn_rng_plan_fill(plan, 0_int64, u) == TARN_RNG_OK, 'a failed plan_new kept the plan')

  ! The lists, codes and version.
  call check(tarn_rng_generator_count() == 9, 'nine generators')
  call check(tarn_rng_generator_name(1) == 'mcg16807' .and. tarn_rng_generator_name(10) == '', 'names')
  call check(tarn_rng_sampler_info('gamma', n_params=i) == TARN_RNG_OK .and. i == 2, 'sampler info')
  call check(tarn_rng_sampler_info('nope') == TARN_RNG_BAD_ARGUMENT, 'unknown sampler')
  call check(tarn_rng_error_string(TARN_RNG_NO_MEMORY) == 'out of memory', 'error string')
  call check(len(tarn_rng_version_string()) >= 5 .and. tarn_rng_version() >= 100, 'version')
  call tarn_rng_free(s)
  call tarn_rng_free(copy)
  call tarn_rng_discrete_table_free(t)
  call tarn_rng_plan_free(plan)
  deallocate(state, state_after, ckpt)

contains

  subroutine check(cond, what)
    logical, intent(in) :: cond
    character(*), intent(in) :: what
    if (.not. cond) then
      write (0, '(2a)') 'fortran consumer: failed: ', what
      error stop 1
    end if
  end subroutine

  subroutine show_f64(label, v)
    character(*), intent(in) :: label
    real(real64), intent(in) :: v(:)
    integer :: j
    write (*, '(a)', advance='no') label
    do j = 1, size(v)
      write (*, '(1x,a)', advance='no') tarn_rng_u64_string(transfer(v(j), 0_int64))
    end do
    write (*, '()')
  end subroutine

  subroutine show_u64(label, v)
    character(*), intent(in) :: label
    integer(int64), intent(in) :: v(:)
    integer :: j
    write (*, '(a)', advance='no') label
    do j = 1, size(v)
      write (*, '(1x,a)', advance='no') tarn_rng_u64_string(v(j))
    end do
    write (*, '()')
  end subroutine

end program
